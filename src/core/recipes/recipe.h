#pragma once

#include <array>
#include <string>

namespace vantor {

// One record of the recipe table; an empty field reads as "", false or 0.
struct Recipe
{
    std::string NAME;
    std::array<bool, 4> BUN{};
    std::array<int, 4> W{};
    bool ADD = false;
    bool MIX = false;
    int TIME = 0;
    bool UNLD = false;
    int TUNLD = 0;
    // The first stored value the editor could not have written ("W1 = -5"), or empty; such
    // a recipe is listed and shown but not produced.
    std::string unusable;
};

} // namespace vantor
