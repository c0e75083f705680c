#pragma once

#include "../production/run_record.h"

#include <array>
#include <string>

namespace vantor {

// Everything the settings file holds, with its defaults: read at start-up, kept in
// memory while the station runs, written at shutdown.
struct Settings
{
    // "Печь"
    std::array<int, 7> OvenSetPoints{50, 60, 70, 80, 90, 100, 110};
    // "ВЕСЫ"
    int ZeroWeight = 0; // read only
    int ReferenceWeight = 300; // read only
    int ReferenceValue = 300; // read only
    int Delta = 1;
    int DeltaX = 10;
    std::string CalibrationPassword = "593";
    // "Производство": as read at start-up; the shutdown writes the live run instead.
    RunRecord run;
    // "Система"
    std::string RecipePassword = "593";
    std::string ServicePassword = "ЖВР519"; // read only

    // The file was there but could not be read: the passwords above are not its own.
    bool passwordsUnread = false;
};

// The settings file's integer rule: decimal, or hexadecimal after "0x"/"0X" when the
// text is longer than two characters; anything else, or a value outside 32 bits, is
// not a number.
bool parseSettingsInt(const std::string &text, int &out);

} // namespace vantor
