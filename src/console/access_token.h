#pragma once

#include <string>
#include <string_view>

namespace vantor::console {

// The secret that the console's address carries: whoever holds it may watch and steer the
// exercise. Made from the system's random source, compared in constant time.
class AccessToken
{
public:
    // A fresh token of 32 random bytes, written as 64 lower-case hex digits.
    static AccessToken generate();
    explicit AccessToken(std::string text)
        : m_text(std::move(text))
    {
    }

    // Whether `offered` is this token. Takes the same time whatever the first differing
    // character, so that the answer's timing tells nothing about the token.
    bool admits(std::string_view offered) const;
    const std::string &text() const { return m_text; }

private:
    std::string m_text;
};

} // namespace vantor::console
