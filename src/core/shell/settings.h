#pragma once

#include <array>
#include <string>

namespace vantor {

// The settings values held in memory from start-up to shutdown.
struct Settings
{
    std::array<int, 7> OvenSetPoints{};
    int ZeroWeight = 0;
    int ReferenceWeight = 0;
    int ReferenceValue = 0;
    int Delta = 0;
    int DeltaX = 0;
    std::string CalibrationPassword;
    std::string RecipePassword;
    std::string ServicePassword;
};

} // namespace vantor
