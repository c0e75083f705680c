#include "password.h"

#include <sodium.h>
#include <stdexcept>

namespace vantor {

namespace {

bool isHash(const std::string &stored)
{
    return stored.rfind(crypto_pwhash_STRPREFIX, 0) == 0;
}

void initSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("the password library cannot start");
}

} // namespace

bool passwordMatches(const std::string &stored, const std::string &entered)
{
    if (!isHash(stored))
        return stored == entered;
    initSodium();
    return crypto_pwhash_str_verify(stored.c_str(), entered.data(), entered.size()) == 0;
}

std::string hashPassword(const std::string &password)
{
    initSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("not enough memory to store the password");
    return out;
}

} // namespace vantor
