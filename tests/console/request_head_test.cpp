/*
 * Tests `parseRequestHead`, which takes the bytes received so far and a size limit. It answers
 * Complete with a RequestHead, Incomplete while more bytes could still finish the head, or Bad
 * with an HTTP status and a reason. The cases cover whole heads and where their body would begin,
 * case-insensitive field lookup, partial heads, and input refused before it is whole.
 */
#include <gtest/gtest.h>

#include <string>

#include "request_head.h"

using namespace vantor::console;

namespace {

// The limit passed to every parse. The 431 cases go past it with one long line or one long field.
constexpr std::size_t maxHead = 8192;

TEST(RequestHeadTest, AWholeHeadSaysWhatTheRequestIsAndWhereItsBodyWouldBegin)
{
    struct Case
    {
        std::string bytes;
        std::string method, path, query;
        std::uint64_t contentLength;
        bool transferCoded, keepAlive;
        std::size_t length;
    };
    // Content-Length is read with spaces around it, and the trailing "BODY" is not counted in the
    // 73. A repeated equal Content-Length in another case is accepted. The query starts at the
    // first '?'. HTTP/1.0 closes unless it sends Keep-Alive, and 1.1 closes when "close" appears
    // in the Connection list. Bare line feeds end lines too, giving 25 bytes.
    const Case cases[] = {
        {"GET /?token=ab%20c HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "GET", "/", "token=ab%20c", 0,
         false, true, 48},
        // The head ends at its empty line: what follows is the body, unread.
        {"POST /records/review?session=s HTTP/1.1\r\nContent-Length:  1073741824 \r\n\r\nBODY",
         "POST", "/records/review", "session=s", 1073741824, false, true, 73},
        {"GET /x HTTP/1.1\r\nContent-Length: 5\r\ncontent-length: 5\r\n\r\n", "GET", "/x", "", 5,
         false, true, 57},
        {"PUT /a?b?c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "PUT", "/a", "b?c", 0, true,
         true, 51},
        {"GET / HTTP/1.0\r\n\r\n", "GET", "/", "", 0, false, false, 18},
        {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", "GET", "/", "", 0, false, true, 42},
        {"GET / HTTP/1.1\r\nConnection: TE, close\r\n\r\n", "GET", "/", "", 0, false, false, 41},
        // Bare line feeds, as some clients send them.
        {"GET /y HTTP/1.1\nHost: x\n\n", "GET", "/y", "", 0, false, true, 25},
    };
    for (const Case &c : cases) {
        const HeadParse parse = parseRequestHead(c.bytes, maxHead);
        ASSERT_EQ(parse.state, HeadParse::State::Complete) << c.bytes << ": " << parse.reason;
        const RequestHead &h = parse.head;
        EXPECT_EQ(h.method, c.method) << c.bytes;
        EXPECT_EQ(h.path, c.path) << c.bytes;
        EXPECT_EQ(h.query, c.query) << c.bytes;
        EXPECT_EQ(h.contentLength, c.contentLength) << c.bytes;
        EXPECT_EQ(h.transferCoded, c.transferCoded) << c.bytes;
        // A body is announced by a positive Content-Length or by transfer coding.
        EXPECT_EQ(h.announcesBody(), c.contentLength > 0 || c.transferCoded) << c.bytes;
        EXPECT_EQ(h.keepAlive, c.keepAlive) << c.bytes;
        EXPECT_EQ(h.length, c.length) << c.bytes;
    }
}

TEST(RequestHeadTest, FieldsAreFoundByTheirNameInAnyCase)
{
    const HeadParse parse = parseRequestHead("GET /live HTTP/1.1\r\nUPGRADE: WebSocket\r\n"
                                             "Connection: keep-alive, Upgrade\r\n"
                                             "Authorization:Bearer  t \r\n\r\n",
                                             maxHead);
    ASSERT_EQ(parse.state, HeadParse::State::Complete) << parse.reason;
    // Names match in any case. Values lose their outer spaces but keep inner ones ("Bearer  t"). A
    // missing field reads as an empty string.
    EXPECT_EQ(parse.head.field("upgrade"), "WebSocket");
    EXPECT_EQ(parse.head.field("authorization"), "Bearer  t");
    EXPECT_EQ(parse.head.field("cookie"), "");
    // The upgrade needs "Upgrade: websocket" in any case and "Upgrade" in a comma-separated
    // Connection list. The second head lacks the latter.
    EXPECT_TRUE(parse.head.upgradesToWebSocket());

    const HeadParse plain
        = parseRequestHead("GET /live HTTP/1.1\r\nUpgrade: websocket\r\n\r\n", maxHead);
    EXPECT_FALSE(plain.head.upgradesToWebSocket()) << "no Connection: Upgrade";
}

TEST(RequestHeadTest, APartOfAHeadWaitsForTheRest)
{
    // Every prefix waits for more, including nothing at all and a head one line feed short of its
    // end.
    for (const std::string bytes :
         {"", "GET / HT", "GET / HTTP/1.1\r\n", "GET / HTTP/1.1\r\nHost: x",
          "GET / HTTP/1.1\r\nHost: x\r\n", "GET / HTTP/1.1\r\n\r"})
        EXPECT_EQ(parseRequestHead(bytes, maxHead).state, HeadParse::State::Incomplete) << bytes;
}

// Refused as soon as the bytes cannot become a head the console takes, whole or not.
TEST(RequestHeadTest, WhatNoHeadCouldBeIsRefusedAtOnce)
{
    std::string manyFields = "GET / HTTP/1.1\r\n";
    // These 65 short fields total well under 8192 bytes, yet still give 431, so the number of
    // fields is bounded apart from the size.
    for (int i = 0; i < 65; ++i)
        manyFields += "X-" + std::to_string(i) + ": y\r\n";
    // Refusals may come before the head ends, as with "BAD\r\n". HTTP/2.0 gives 505. Other
    // malformed input gives 400: an absolute-form target, a space or DEL in the target, a bad
    // method character, a folded line, a field without a colon or with a space in its name, NUL or
    // non-ASCII in a value, a Content-Length that is not digits, is negative, overflows or
    // conflicts, and Content-Length together with Transfer-Encoding.
    const std::pair<std::string, int> cases[] = {
        {"BAD\r\n", 400},
        {"GET /\r\n", 400},
        {"GET / HTTP/2.0\r\n\r\n", 505},
        {"GET / HTTP/1.1x\r\n\r\n", 400},
        {"GET http://host/ HTTP/1.1\r\n\r\n", 400},
        {"GET /a b HTTP/1.1\r\n", 400},
        {"GET /\x7F HTTP/1.1\r\n", 400},
        {"G(T / HTTP/1.1\r\n", 400},
        {"GET / HTTP/1.1\r\n folded: on\r\n", 400},
        {"GET / HTTP/1.1\r\nno colon\r\n", 400},
        {"GET / HTTP/1.1\r\nBad name: x\r\n", 400},
        {std::string("GET / HTTP/1.1\r\nX: a\0b\r\n", 24), 400},
        {"GET / HTTP/1.1\r\nX: \xD0\x90\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: 12a\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 4\r\nTransfer-Encoding: chunked\r\n\r\n", 400},
        {"GET /" + std::string(maxHead, 'a'), 431},
        {"GET / HTTP/1.1\r\nX: " + std::string(maxHead, 'a') + "\r\n\r\n", 431},
        {manyFields, 431},
    };
    for (const auto &[bytes, status] : cases) {
        const HeadParse parse = parseRequestHead(bytes, maxHead);
        EXPECT_EQ(parse.state, HeadParse::State::Bad) << bytes;
        EXPECT_EQ(parse.status, status) << bytes;
        EXPECT_FALSE(parse.reason.empty()) << bytes;
    }
}

} // namespace
