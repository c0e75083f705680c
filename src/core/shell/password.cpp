#include "password.h"

#include <cstddef>
#include <sodium.h>
#include <stdexcept>

namespace vantor {

namespace {

// The panel waits for a check: at libsodium's interactive 64 MiB a verify took 130 to 190 ms
// on the station's machine, at 8 MiB it stays well under 50 ms, even with the machine busy.
// Still argon2id with two passes; the passwords are short codes kept on the station itself.
constexpr unsigned long long hashPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t hashMemory = 8u << 20;
static_assert(hashMemory <= crypto_pwhash_MEMLIMIT_INTERACTIVE);

bool isHash(const std::string &stored)
{
    return stored.rfind(crypto_pwhash_STRPREFIX, 0) == 0;
}

// The cost parameter `name` ("m", "t" or "p") of an argon2id hash string, or -1 when the
// string has none that can be read.
long long costOf(const std::string &hash, const std::string &name)
{
    // "$argon2id$v=19$m=65536,t=2,p=1$salt$hash"
    const auto params = hash.find('$', std::string(crypto_pwhash_STRPREFIX).size());
    if (params == std::string::npos)
        return -1;
    const std::string key = name + "=";
    for (std::size_t at = params + 1; at < hash.size();) {
        const std::size_t end = hash.find_first_of(",$", at);
        const std::string item = hash.substr(at, end - at);
        if (item.rfind(key, 0) == 0 && item.size() > key.size() && item.size() - key.size() <= 12
            && item.find_first_not_of("0123456789", key.size()) == std::string::npos)
            return std::stoll(item.substr(key.size()));
        if (end == std::string::npos || hash[end] == '$')
            break;
        at = end + 1;
    }
    return -1;
}

// True when the hash costs no more than libsodium's interactive limits, which hashes
// stored by earlier versions of the station used.
bool affordable(const std::string &hash)
{
    const long long memoryKiB = costOf(hash, "m");
    const long long passes = costOf(hash, "t");
    const long long lanes = costOf(hash, "p");
    return memoryKiB >= 0 && passes >= 0 && lanes >= 0
        && memoryKiB <= static_cast<long long>(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024)
        && passes <= static_cast<long long>(crypto_pwhash_OPSLIMIT_INTERACTIVE) && lanes <= 1;
}

void initSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("Пароли не проверяются: библиотека libsodium не запустилась");
}

} // namespace

bool passwordMatches(const std::string &stored, const std::string &entered)
{
    if (!isHash(stored))
        return stored == entered;
    if (!affordable(stored))
        throw std::runtime_error("Пароль в файле настроек Vantor.ini непригоден: его хеш "
                                 "требует слишком много памяти или проходов; задайте пароль "
                                 "в файле заново");
    initSodium();
    return crypto_pwhash_str_verify(stored.c_str(), entered.data(), entered.size()) == 0;
}

std::string hashPassword(const std::string &password)
{
    initSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), hashPasses, hashMemory) != 0)
        throw std::runtime_error("Новый пароль не сохранён: не хватает памяти");
    return out;
}

bool passwordNeedsRehash(const std::string &stored)
{
    if (!isHash(stored))
        return false;
    initSodium();
    return crypto_pwhash_str_needs_rehash(stored.c_str(), hashPasses, hashMemory) != 0;
}

} // namespace vantor
