#pragma once

namespace vantor {

// What the text typed on the keyboard is for: each requester registers the effect of
// "ВВОД" for its own modes. The numbers are the station's own and show in vantor-sim.
enum class KeyboardMode : int {
    none = 0,
    ovenSetPoint70 = 2, // the seven oven set points, 70 % to 130 %
    ovenSetPoint130 = 8,
    referenceValue = 9,
    recipeLockPassword = 10,
    batchCount = 11,
    newRecipePassword = 12,
    recipeWeight1 = 13, // the editor's four bin weights
    recipeWeight4 = 16,
    mixingTime = 17,
    recipeName = 18,
    calibrationLockPassword = 19,
    newCalibrationPassword = 20,
    unloadTime = 22,
};

// The mode `offset` places after `first`: the set point of step n, the weight of bin n.
constexpr KeyboardMode operator+(KeyboardMode first, int offset)
{
    return static_cast<KeyboardMode>(static_cast<int>(first) + offset);
}

} // namespace vantor
