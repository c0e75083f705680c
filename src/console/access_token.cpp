/*
 * Makes the console's token from libsodium's random source and checks offered text against it with
 * libsodium's constant-time comparison.
 */
#include "access_token.h"

#include <array>
#include <stdexcept>

#include <sodium.h>

namespace vantor::console {

AccessToken AccessToken::generate()
{
    if (sodium_init() < 0)
        throw std::runtime_error("no random source for the console's token");
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    std::array<char, bytes.size() * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    sodium_memzero(bytes.data(), bytes.size());
    return AccessToken(std::string(hex.data(), bytes.size() * 2));
}

bool AccessToken::admits(std::string_view offered) const
{
    // The length of the token is no secret: every token has the same.
    if (m_text.empty() || offered.size() != m_text.size())
        return false;
    // Lengths are matched first, so the comparison reads no byte past either string; an empty
    // token admits nothing.
    return sodium_memcmp(offered.data(), m_text.data(), m_text.size()) == 0;
}

} // namespace vantor::console
