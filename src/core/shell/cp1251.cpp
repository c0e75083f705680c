/*
 * Converts between Windows-1251 bytes and UTF-8 text one character at a time through a code point:
 * bytes below 0x80 and the 0xC0..0xFF run are computed, and the 0x80..0xBF run is looked up in
 * upperHalf in both directions. Reading never fails, since every byte has a code point; writing
 * turns anything without a byte into '?'. isNonAsciiUtf8 is a separate check of whether raw bytes
 * already look like UTF-8.
 */
#include "cp1251.h"

#include <cstdint>

namespace vantor {

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
// clang-format off
constexpr char16_t upperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};
// clang-format on

char32_t codePointOf(unsigned char byte)
{
    if (byte < 0x80)
        return byte;
    // For example, 0xC5 gives 0x0410 + 5 = U+0415.
    if (byte >= 0xC0)
        return 0x0410 + (byte - 0xC0);
    return upperHalf[byte - 0x80];
}

int byteOf(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    if (cp >= 0x0410 && cp <= 0x044F)
        return 0xC0 + static_cast<int>(cp - 0x0410);
    // A linear search over the 64 table entries; -1 tells the caller the character has no byte.
    for (int i = 0; i < 64; ++i) {
        if (upperHalf[i] == cp)
            return 0x80 + i;
    }
    return -1;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

std::string cp1251ToUtf8(const std::string &bytes)
{
    std::string out;
    // Two bytes per input byte fits Cyrillic; table entries at U+0800 and above take three bytes
    // and grow the string past this.
    out.reserve(bytes.size() * 2);
    for (char c : bytes)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToCp1251(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            continue;
        }
        // A malformed sequence (a stray continuation byte, a character cut short, an
        // overlong form) becomes '?' and leaves the byte after it alone: that may be the
        // line break of a settings file saved as UTF-8 with stray Windows-1251 bytes.
        const int length = lead < 0xC2 ? 0
            : lead < 0xE0              ? 2
            : lead < 0xF0              ? 3
            : lead < 0xF5              ? 4
                                       : 0;
        // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and 0x07
        // for four.
        char32_t cp = lead & (0x7Fu >> length);
        int k = 1;
        // Stops at the first byte that is not a continuation and leaves it for the next round; k
        // then falls short of length and the character becomes '?'.
        while (k < length && i < text.size()
               && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
            ++k;
        }
        // An overlong form such as E0 80 80 decodes to 0, which is below 0x800, and is refused; D0
        // 95 decodes to 0x415 and gives 0xC5.
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        const int byte = length != 0 && k == length && cp >= least ? byteOf(cp) : -1;
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

bool isNonAsciiUtf8(const std::string &bytes)
{
    // Text with no multi-byte character, empty text included, comes out false.
    bool nonAscii = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1
            : (lead >= 0xC2 && lead < 0xE0)    ? 2
            : (lead >= 0xE0 && lead < 0xF0)    ? 3
            : (lead >= 0xF0 && lead < 0xF5)    ? 4
                                               : 0;
        // A lead byte that cannot start a character, or a character cut off by the end of the
        // text, makes the whole text not UTF-8.
        if (length == 0 || i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        // No overlong forms, surrogates or code points past U+10FFFF.
        const auto second = length > 1 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F)
            || (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
            return false;
        nonAscii = nonAscii || length > 1;
        i += length;
    }
    return nonAscii;
}

} // namespace vantor
