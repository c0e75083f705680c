/*
 * Tests the Modbus TCP framing and endpoint parsing used by the server. FrameReader is fed bytes
 * with append. Each next() call returns one whole frame, or an empty vector while it waits for
 * more. holdsPart reports bytes held toward an unfinished frame, and broken reports a header it
 * refuses. parseEndpoint turns text into host and port or gives an error. endpointOption also
 * refuses addresses outside loopback unless remote use is allowed.
 */
#include "endpoint.h"
#include "frame_reader.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vantor::modbus;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A read of one input register, transaction `id`.
Bytes request(std::uint8_t id)
{
    // The MBAP header is the transaction id, protocol id 0 and a length of 6. That length counts
    // the bytes after it: unit 1, function 4, register 0 and count 1. The frame is 12 bytes in
    // all.
    return {0, id, 0, 0, 0, 6, 1, 4, 0, 0, 0, 1};
}

Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

TEST(FrameReader, HandsOnWholeFramesHoweverTheBytesCome)
{
    const Bytes two = joined({request(1), request(2)});
    // Split at every place: the frames come out whole and in order.
    for (std::size_t split = 0; split <= two.size(); ++split) {
        FrameReader reader;
        std::vector<Bytes> frames;
        reader.append({two.data(), split});
        for (Bytes f = reader.next(); !f.empty(); f = reader.next())
            frames.push_back(f);
        reader.append({two.data() + split, two.size() - split});
        for (Bytes f = reader.next(); !f.empty(); f = reader.next())
            frames.push_back(f);
        EXPECT_EQ(frames, (std::vector<Bytes>{request(1), request(2)})) << split;
        EXPECT_FALSE(reader.holdsPart());
        EXPECT_FALSE(reader.broken());
    }
    FrameReader half;
    const Bytes one = request(1);
    // Eleven of the twelve bytes: nothing is handed on, but the reader keeps them.
    half.append(Bytes(one.begin(), one.end() - 1));
    EXPECT_TRUE(half.next().empty());
    EXPECT_TRUE(half.holdsPart());
}

TEST(FrameReader, AHeaderNoModbusClientSendsBreaksTheStream)
{
    // Byte 5 of the header holds the length, which counts the unit id plus the PDU. A length of 1
    // leaves no function code. A length of 254 is unit plus the 253-byte maximum PDU, so 255 is
    // too long. The last case is length 2: unit plus function code only.
    const struct
    {
        const char *what;
        Bytes bytes;
        bool broken;
    } cases[] = {
        {"another protocol id", {0, 1, 0, 2, 0, 6, 1, 4, 0, 0, 0, 1}, true},
        {"no function code", {0, 1, 0, 0, 0, 1, 1}, true},
        {"longer than any PDU", {0, 1, 0, 0, 0, 255, 1}, true},
        {"the longest PDU", {0, 1, 0, 0, 0, 254, 1}, false},
        {"a function code alone", {0, 1, 0, 0, 0, 2, 1, 0x11}, false},
    };
    for (const auto &k : cases) {
        FrameReader reader;
        reader.append(k.bytes);
        // The header is only judged once next() tries to frame it.
        reader.next();
        EXPECT_EQ(reader.broken(), k.broken) << k.what;
    }
    // Nothing after the break is framed.
    FrameReader reader;
    // A bad protocol id followed by a good request: neither comes out. Bytes appended later are
    // dropped rather than held.
    reader.append(joined({{0, 1, 0, 2, 0, 6, 1, 4, 0, 0, 0, 1}, request(2)}));
    EXPECT_TRUE(reader.next().empty());
    reader.append(request(3));
    EXPECT_TRUE(reader.next().empty());
    EXPECT_FALSE(reader.holdsPart());
}

TEST(Endpoint, ParsesHostAndPort)
{
    // A bare port means 127.0.0.1. IPv6 hosts need brackets, and ports must fit 0 to 65535 in
    // plain digits.
    const struct
    {
        const char *text;
        std::optional<std::pair<std::string, std::string>> endpoint;
    } cases[] = {
        {"1502", std::pair{"127.0.0.1", "1502"}},
        {"127.0.0.1:1502", std::pair{"127.0.0.1", "1502"}},
        {"localhost:0", std::pair{"localhost", "0"}},
        {"[::1]:1502", std::pair{"::1", "1502"}},
        {"0.0.0.0:502", std::pair{"0.0.0.0", "502"}},
        {"", std::nullopt},
        {":1502", std::nullopt},
        {"127.0.0.1:", std::nullopt},
        {"127.0.0.1:65536", std::nullopt},
        {"127.0.0.1:-1", std::nullopt},
        {"127.0.0.1:15o2", std::nullopt},
        {"::1:1502", std::nullopt},
        {"[::1]1502", std::nullopt},
        {"[]:1502", std::nullopt},
    };
    for (const auto &k : cases) {
        std::string error;
        const auto e = parseEndpoint(k.text, error);
        ASSERT_EQ(e.has_value(), k.endpoint.has_value()) << k.text << ": " << error;
        if (e) {
            EXPECT_EQ(e->host, k.endpoint->first) << k.text;
            EXPECT_EQ(e->port, k.endpoint->second) << k.text;
        } else {
            // Every refusal comes with a reason.
            EXPECT_FALSE(error.empty()) << k.text;
        }
    }
}

TEST(Endpoint, OnlyLoopbackUnlessRemoteIsAllowed)
{
    // All of 127/8 counts as loopback, while the wildcard addresses count as remote.
    const struct
    {
        const char *text;
        bool loopback;
    } cases[] = {
        {"127.0.0.1:1502", true}, {"127.1.2.3:1502", true}, {"[::1]:1502", true},
        {"0.0.0.0:1502", false},  {"[::]:1502", false},     {"192.0.2.7:1502", false},
        {"10.0.0.1:1502", false},
    };
    for (const auto &k : cases) {
        std::string error;
        EXPECT_EQ(endpointOption(k.text, false, error).has_value(), k.loopback) << k.text;
        if (!k.loopback) {
            EXPECT_NE(error.find("--modbus-allow-remote"), std::string::npos) << error;
        }
        // With remote allowed every case passes; the error string is reused between calls without
        // being cleared.
        EXPECT_TRUE(endpointOption(k.text, true, error).has_value()) << k.text;
    }
    std::string error;
    // The reserved .invalid name cannot resolve, so the option is refused and a reason is given.
    EXPECT_FALSE(endpointOption("no-such-host.invalid:1502", false, error));
    EXPECT_FALSE(error.empty());
}
