/*
 * Checks the CP1251 and UTF-8 conversions byte by byte against the C library's iconv. It also
 * checks that all 256 bytes round-trip, and that `isNonAsciiUtf8` is true only for well-formed
 * UTF-8 containing some non-ASCII character.
 */
#include "shell/cp1251.h"

#include <gtest/gtest.h>

#include <iconv.h>

using namespace vantor;

namespace {

// The reference conversion of the C library, for one byte.
std::string iconvByte(unsigned char byte)
{
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char *ip = in;
    char *op = out;
    std::size_t il = 1;
    std::size_t ol = sizeof out;
    // iconv returns (size_t)-1 for a byte it cannot convert. `iconvByte` then gives an empty text,
    // which the caller treats as unassigned. Otherwise the length written is `op - out`.
    const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    return ok ? std::string(out, static_cast<std::size_t>(op - out)) : std::string();
}

} // namespace

TEST(Cp1251, AgreesWithTheCLibraryOnEveryAssignedByte)
{
    for (int b = 0; b < 256; ++b) {
        const std::string reference = iconvByte(static_cast<unsigned char>(b));
        if (reference.empty())
            continue; // 0x98 is unassigned
        EXPECT_EQ(cp1251ToUtf8(std::string(1, static_cast<char>(b))), reference) << "byte " << b;
    }
}

TEST(Cp1251, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // All 256 bytes must survive the round trip, including the unassigned one that the iconv
    // comparison skips.
    EXPECT_EQ(utf8ToCp1251(cp1251ToUtf8(all)), all);
}

TEST(Cp1251, CharactersWithoutAByteBecomeQuestionMarks)
{
    // A character with no CP1251 byte becomes '?', while its neighbours still convert.
    EXPECT_EQ(utf8ToCp1251("Ж漢№"), "\xC6?\xB9");
}

TEST(Cp1251, Utf8IsToldFromWindows1251)
{
    // Plain ASCII and the empty text are false, as is the same text after conversion to CP1251.
    // Truncated, overlong and out-of-range sequences are false too. Emoji and other characters
    // outside CP1251 are true.
    const struct
    {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"Печь", true},
        {"[Печь]\r\n70%=50", true},
        {utf8ToCp1251("[Печь]\r\n70%=50"), false},
        {utf8ToCp1251("Ёжик в тумане"), false},
        {"plain ASCII", false},
        {"", false},
        {"\xD0", false}, // cut in the middle of a character
        {"\xC0\x80", false}, // overlong
        {"\xF5\x80\x80\x80", false}, // beyond Unicode
        {"€ 💡", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isNonAsciiUtf8(c.bytes), c.utf8) << c.bytes;
}
