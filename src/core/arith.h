#pragma once

#include <cstdint>

namespace vantor {

// Signed 32-bit arithmetic that wraps like the plant controller's registers instead of
// overflowing: values restored from a settings file can be anything.
inline int wrapAdd(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline int wrapSub(int a, int b)
{
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace vantor
