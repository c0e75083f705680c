/*
 * Turns milliseconds of session time into clock text.
 */
#include "figures.h"

#include <cstdio>

namespace vantor {

std::string sessionTimeText(std::int64_t ms)
{
    // Negative times show 0:00:00; 3,071,500 ms shows 0:51:11.
    const long long s = ms > 0 ? ms / 1000 : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    return text;
}

} // namespace vantor
