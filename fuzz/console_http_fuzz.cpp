// Any bytes as the start of a connection to the console: parsing a request's head never
// fails, a head is whole exactly at its empty line and never longer than allowed, a part
// of the bytes refused means the whole is refused, and a whole head written out again
// reads the same.
#include "fuzz_support.h"
#include "request_head.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using vantor::console::HeadParse;
using vantor::console::parseRequestHead;
using vantor::console::RequestHead;

// Small enough for the fuzzer to reach, as the console's own is for a client.
constexpr std::size_t maxHead = 512;

std::string written(const RequestHead &head)
{
    std::string out = head.method + ' ' + head.path + (head.query.empty() ? "" : "?" + head.query)
        + " HTTP/1.1\r\n";
    for (const auto &[name, value] : head.fields) {
        out += name;
        out += ": ";
        out += value;
        out += "\r\n";
    }
    return out + "\r\n";
}

void checkSame(const RequestHead &a, const RequestHead &b, const std::string &bytes)
{
    if (a.method != b.method || a.path != b.path || a.query != b.query || a.fields != b.fields
        || a.contentLength != b.contentLength || a.transferCoded != b.transferCoded)
        vantor::fuzz::fail("a head written out reads differently: " + vantor::fuzz::shown(bytes));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using vantor::fuzz::check;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const HeadParse parse = parseRequestHead(bytes, maxHead);
    const HeadParse half = parseRequestHead(std::string_view(bytes).substr(0, size / 2), maxHead);
    if (half.state == HeadParse::State::Bad)
        check(parse.state == HeadParse::State::Bad, "a refused start became a head");
    if (parse.state == HeadParse::State::Bad) {
        check(parse.status >= 400 && !parse.reason.empty(), "a refusal says what and why");
        return 0;
    }
    if (parse.state == HeadParse::State::Incomplete) {
        check(size < maxHead, "more bytes than a head may have still wait");
        return 0;
    }

    const RequestHead &head = parse.head;
    check(head.length <= size && head.length <= maxHead, "a head ends within the bytes allowed");
    const std::string_view end = std::string_view(bytes).substr(0, head.length);
    check(end.ends_with("\n\n") || end.ends_with("\n\r\n"), "a head ends at an empty line");
    check(parseRequestHead(end.substr(0, head.length - 1), maxHead).state
              != HeadParse::State::Complete,
          "a head is whole only with its empty line");
    for (const auto &[name, value] : head.fields)
        check(name.find_first_of("\r\n: ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos
                  && value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos,
              "field names are lower-case words and values hold no line end");
    check(!(head.contentLength > 0 && head.transferCoded), "one way of telling a body's length");

    const std::string again = written(head);
    const HeadParse reread = parseRequestHead(again, again.size() + 1);
    check(reread.state == HeadParse::State::Complete, "a head written out is whole");
    checkSame(head, reread.head, bytes);
    return 0;
}
