#pragma once

#include <string>

namespace vantor {

// The settings file is Windows-1251 on disk and UTF-8 inside the program. Every byte has
// a code point (0x98, unassigned, maps to U+0098), so a file read and written back keeps
// every byte.
std::string cp1251ToUtf8(const std::string &bytes);

// Characters with no Windows-1251 byte become '?'; the keyboard cannot type such
// characters, so they reach the file only from outside edits.
std::string utf8ToCp1251(const std::string &text);

// True when `bytes` hold non-ASCII characters that are all well-formed UTF-8: what an
// editor that saves in UTF-8 writes, and what Cyrillic in Windows-1251 practically never is.
bool isNonAsciiUtf8(const std::string &bytes);

} // namespace vantor
