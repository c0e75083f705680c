#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor::console {

// The head of one HTTP/1.1 request: the request line and the header fields, up to the
// empty line. The console decides on a request (its token, method and size) from the head
// alone, before a byte of any body is read.
struct RequestHead
{
    std::string method;
    // The target as sent, split at its first '?'.
    std::string path;
    std::string query;
    // Names in lower case, values without the blanks around them, in the order sent.
    std::vector<std::pair<std::string, std::string>> fields;
    // Bytes of the head, its empty line included: where a body would begin.
    std::size_t length = 0;
    // The body announced: its length, or a transfer coding that makes it of unknown length.
    std::uint64_t contentLength = 0;
    bool transferCoded = false;
    // The connection stays open for the next request after the answer.
    bool keepAlive = true;

    // The value of the field `name` (lower case); empty when it is not there.
    std::string_view field(std::string_view name) const;
    bool announcesBody() const { return contentLength > 0 || transferCoded; }
    bool upgradesToWebSocket() const;
};

// What the bytes received so far make of a request's head.
struct HeadParse
{
    enum class State { Incomplete, Complete, Bad };
    State state = State::Incomplete;
    RequestHead head;
    // A bad head: the status to answer (400, 431, 505) and why.
    int status = 0;
    std::string reason;
};

// Parses the start of a connection's bytes as a request head of at most `maxLength` bytes.
// Incomplete while the empty line has not come and the bytes could still become a head;
// Bad as soon as they cannot, or when the head would be longer than `maxLength`.
HeadParse parseRequestHead(std::string_view bytes, std::size_t maxLength);

} // namespace vantor::console
