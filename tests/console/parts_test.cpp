/*
 * Unit tests for the console's small parts, each built directly without a server: the access
 * token, the parser of a client's JSON message, the bounded command queue, the listen-address
 * parser and the trend buffer that thins its samples. Each test drives one part through its public
 * calls and checks the results, including the error text that callers show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access_token.h"
#include "client_message.h"
#include "command_queue.h"
#include "listen_address.h"
#include "trend_buffer.h"

using namespace vantor::console;

// A token is 64 lowercase hex characters. Two calls in a row must give different texts, so no
// generated token can be a constant.
TEST(AccessToken, IsFreshRandomHexEachTime)
{
    const AccessToken a = AccessToken::generate();
    const AccessToken b = AccessToken::generate();
    EXPECT_EQ(a.text().size(), 64u);
    EXPECT_EQ(a.text().find_first_not_of("0123456789abcdef"), std::string::npos) << a.text();
    EXPECT_NE(a.text(), b.text());
}

TEST(AccessToken, AdmitsOnlyItselfExactly)
{
    const AccessToken token("0123456789abcdef");
    EXPECT_TRUE(token.admits("0123456789abcdef"));
    // The offers are the empty text, one character short, one character long, the first or last
    // character changed, and the same digits in upper case. Each must be refused, so comparison is
    // exact in length and in case.
    for (const std::string offered : {"", "0123456789abcde", "0123456789abcdef0",
                                      "1123456789abcdef", "0123456789abcdee", "0123456789ABCDEF"})
        EXPECT_FALSE(token.admits(offered)) << offered;
    // Even an empty offer fails against an empty token, so a token left empty opens nothing.
    EXPECT_FALSE(AccessToken("").admits("")) << "an empty token admits nobody";
}

TEST(ClientMessage, TakesIdAndLine)
{
    QString error;
    const auto message
        = parseClientMessage(R"({"id": 7, "line": "malfunction bin3_empty on"})", error);
    ASSERT_TRUE(message) << error.toStdString();
    EXPECT_EQ(message->id, 7);
    EXPECT_EQ(message->line, QStringLiteral("malfunction bin3_empty on"));

    // Id 0 is accepted. Escaped quotes, a tab and Cyrillic letters must come out of JSON unescaped
    // and unchanged.
    const auto unicode = parseClientMessage(R"({"id":0,"line":"type \"СМЕСЬ\"\tx"})", error);
    ASSERT_TRUE(unicode) << error.toStdString();
    EXPECT_EQ(unicode->line, QStringLiteral("type \"СМЕСЬ\"\tx"));
}

TEST(ClientMessage, RefusesMalformedWithReason)
{
    // Each case pairs bad input with a word its error must contain. Empty, non-JSON, truncated and
    // array texts all give "JSON object". A missing, string, negative or fractional id names "id".
    // A missing or non-string line names "line". A newline or NUL inside the line gives "one
    // line", and a 5000-character line gives "at most".
    const struct
    {
        QByteArray text;
        const char *reason;
    } cases[] = {
        {"", "JSON object"},
        {"freeze", "JSON object"},
        {R"({"id": 1, "line": "run")", "JSON object"},
        {R"([1, "run"])", "JSON object"},
        {R"({"line": "run"})", "id"},
        {R"({"id": "1", "line": "run"})", "id"},
        {R"({"id": -1, "line": "run"})", "id"},
        {R"({"id": 1.5, "line": "run"})", "id"},
        {R"({"id": 1})", "line"},
        {R"({"id": 1, "line": 5})", "line"},
        {R"({"id": 1, "line": "run\nclose"})", "one line"},
        {R"({"id": 1, "line": "run\u0000"})", "one line"},
        {"{\"id\": 1, \"line\": \"" + QByteArray(5000, 'x') + "\"}", "at most"},
    };
    for (const auto &c : cases) {
        QString error;
        // `left(60)` keeps the failure message short for the 5000-character case.
        EXPECT_FALSE(parseClientMessage(c.text, error)) << c.text.left(60).toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason)))
            << c.text.left(60).toStdString() << " -> " << error.toStdString();
    }
}

TEST(CommandQueue, RefusesBeyondCapacityAndRunsInOrder)
{
    // The capacity is 3, so the fourth push, "d", is refused and the size stays 3.
    CommandQueue queue(3);
    std::vector<std::string> answers;
    const auto reply = [&](const std::string &a) { answers.push_back(a); };
    EXPECT_TRUE(queue.push({"a", reply}));
    EXPECT_TRUE(queue.push({"b", reply}));
    EXPECT_TRUE(queue.push({"c", reply}));
    EXPECT_FALSE(queue.push({"d", reply}));
    EXPECT_EQ(queue.size(), 3u);

    std::vector<std::string> ran;
    const auto run = [&](const std::string &line) {
        ran.push_back(line);
        return "ok " + line;
    };
    // `runSome(2, run)` runs at most two commands from the front and returns how many it ran. Here
    // those are "a" and "b".
    EXPECT_EQ(queue.runSome(2, run), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(queue.push({"e", reply})) << "room again once some ran";
    // Only "c" and "e" are left, so a limit of 10 still runs 2. Each reply receives the runner's
    // return value, giving "ok a" through "ok e" in push order.
    EXPECT_EQ(queue.runSome(10, run), 2u);
    EXPECT_EQ(answers, (std::vector<std::string>{"ok a", "ok b", "ok c", "ok e"}));
    EXPECT_TRUE(queue.empty());
}

TEST(CommandQueue, ACommandMayQueueAnotherFromItsReply)
{
    // With capacity 1, the second push can only succeed if "first" has already left the queue
    // before its reply is called.
    CommandQueue queue(1);
    bool again = false;
    ASSERT_TRUE(queue.push({"first", [&](const std::string &) {
                                again = queue.push({"second", nullptr});
                            }}));
    queue.runSome(1, [](const std::string &) { return std::string("ok"); });
    EXPECT_TRUE(again) << "the slot is free while the reply runs";
    // "second" is still queued after the call: `runSome(1)` does not run what a reply pushed
    // during the same call.
    EXPECT_EQ(queue.size(), 1u);
}

TEST(ListenAddress, LoopbackUnlessRemoteAllowed)
{
    const struct
    {
        const char *text;
        bool allowRemote;
        const char *host; // null: refused
        quint16 port;
    } cases[] = {
        {"127.0.0.1:8080", false, "127.0.0.1", 8080},
        {"8080", false, "127.0.0.1", 8080},
        {"[::1]:9000", false, "::1", 9000},
        {"127.0.0.2:80", false, "127.0.0.2", 80},
        {"0.0.0.0:8080", false, nullptr, 0},
        {"192.168.1.5:8080", false, nullptr, 0},
        {"192.168.1.5:8080", true, "192.168.1.5", 8080},
        {"localhost:8080", false, nullptr, 0},
        {"127.0.0.1:0", false, "127.0.0.1", 0},
        {"127.0.0.1:-1", false, nullptr, 0},
        {"127.0.0.1:65536", false, nullptr, 0},
        {"127.0.0.1:http", false, nullptr, 0},
        {"127.0.0.1:", false, nullptr, 0},
    };
    for (const auto &c : cases) {
        QString error;
        const auto address = parseListenAddress(QLatin1String(c.text), c.allowRemote, error);
        if (!c.host) {
            EXPECT_FALSE(address) << c.text;
            EXPECT_FALSE(error.isEmpty()) << c.text;
            continue;
        }
        ASSERT_TRUE(address) << c.text << ": " << error.toStdString();
        // The host is compared as a QHostAddress, so equal addresses written differently still
        // match.
        EXPECT_EQ(address->host, QHostAddress(QLatin1String(c.host))) << c.text;
        EXPECT_EQ(address->port, c.port) << c.text;
    }
    QString error;
    // A refused non-loopback address must name the option that would allow it.
    parseListenAddress(QStringLiteral("10.0.0.1:8080"), false, error);
    EXPECT_TRUE(error.contains(QLatin1String("--console-allow-remote"))) << error.toStdString();
}

TEST(TrendBuffer, KeepsOneSamplePerSpacing)
{
    // After 0, samples at 500 and 999 fall within the 1000 ms spacing and are refused. 1000 and
    // 2500 are kept, leaving 0, 1000 and 2500. The sample at index 1 therefore has weight 4.
    TrendBuffer trends(100, 1000);
    EXPECT_TRUE(trends.add({0, 1}));
    EXPECT_FALSE(trends.add({500, 2}));
    EXPECT_FALSE(trends.add({999, 3}));
    EXPECT_TRUE(trends.add({1000, 4}));
    EXPECT_TRUE(trends.add({2500, 5}));
    ASSERT_EQ(trends.samples().size(), 3u);
    EXPECT_EQ(trends.samples()[1].weight, 4);
}

TEST(TrendBuffer, FullBufferThinsToCoverTheWholeSession)
{
    // 101 samples one second apart go into at most 8 slots. The spacing must grow to at least 8000
    // ms, sample 0 must stay, the last kept sample must lie within one spacing of 100 s, and times
    // must stay strictly increasing.
    TrendBuffer trends(8, 1000);
    for (int s = 0; s <= 100; ++s)
        trends.add({s * 1000LL, s});
    const auto &samples = trends.samples();
    EXPECT_LE(samples.size(), 8u);
    EXPECT_EQ(samples.front().sessionMs, 0) << "the start of the session stays";
    EXPECT_GE(samples.back().sessionMs, 100000 - trends.spacingMs());
    EXPECT_GE(trends.spacingMs(), 8000);
    for (std::size_t i = 1; i < samples.size(); ++i)
        EXPECT_LT(samples[i - 1].sessionMs, samples[i].sessionMs);
}

TEST(TrendBuffer, GoingBackInTimeDropsWhatCameAfter)
{
    TrendBuffer trends(100, 1000);
    for (int s = 0; s < 10; ++s)
        trends.add({s * 1000LL, s});
    const auto generation = trends.generation();
    // 4500 is earlier than the last sample, 9000. Samples 5000 to 9000 go and 0 to 4000 stay: five
    // samples plus the new one makes 6, and index 4 is 4000.
    EXPECT_TRUE(trends.add({4500, 99}));
    ASSERT_EQ(trends.samples().size(), 6u);
    EXPECT_EQ(trends.samples().back().weight, 99);
    EXPECT_EQ(trends.samples()[4].sessionMs, 4000);
    EXPECT_NE(trends.generation(), generation) << "readers must fetch the trends anew";
}
