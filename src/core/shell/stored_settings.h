#pragma once

#include <array>
#include <string>

namespace vantor {

// The run that was active at the last shutdown, as the settings file holds it; offered
// for continuing at the next start.
struct ResumeSnapshot
{
    std::string recipe;
    std::array<int, 4> binWeights{};
    int mixSeconds = 0;
    int doserStep = 0;
    int doserPhase = 0;
    int mixerPhase = 0;
    int inWord = 0xD4AA;
    int faultWord = 0;
    std::string doserText;
    std::string mixerText;
    int doserBatch = 0;
    int mixerBatch = 0;
};

// Everything the settings file holds, as read at start-up and as written at shutdown.
// The station maps it onto the subsystems; this file knows nothing of them.
struct StoredSettings
{
    // "Печь"
    std::array<int, 7> ovenSetPoints{50, 60, 70, 80, 90, 100, 110};
    // "ВЕСЫ"
    int zeroWeight = 0; // read only
    int referenceWeight = 300; // read only
    int referenceValue = 300; // read only
    int delta = 1;
    int deltaX = 10;
    std::string calibrationPassword = "593";
    // "Производство"
    bool running = false;
    ResumeSnapshot run;
    int mixerLoaded = 0;
    int savedOutWord = 0; // cut to 8 bits on reading
    int savedGateWord = 0; // cut to 8 bits on reading
    // "Система"
    std::string recipePassword = "593";
    std::string servicePassword = "ЖВР519"; // read only
};

// The settings file's integer rule: decimal, or hexadecimal after "0x"/"0X" when the
// text is longer than two characters; anything else, or a value outside 32 bits, is
// not a number.
bool parseSettingsInt(const std::string &text, int &out);

} // namespace vantor
