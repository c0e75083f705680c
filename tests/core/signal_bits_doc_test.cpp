#include "plant/signal_bits.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

using namespace vantor;

// docs/figures.md lists the signal bits for those who read the console's lamps against a
// Modbus client or the panel: each row is the table's, with its address, name, lamp label,
// polarity and alarm, and no bit is left out.
TEST(SignalBits, AreTheOnesDocumented)
{
    std::vector<std::string> documented;
    std::ifstream file(VANTOR_FIGURES_DOC);
    ASSERT_TRUE(file) << VANTOR_FIGURES_DOC;
    const std::regex row(R"(^\| (\d+) \| `(\w+)` \| ([^|]+) \| (set|clear) \| (yes|no) \|)");
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("## "))
            inSection = line == "## Signal bits";
        std::smatch m;
        if (inSection && std::regex_search(line, m, row))
            documented.push_back(m[1].str() + " " + m[2].str() + " " + m[3].str() + " " + m[4].str()
                                 + " " + m[5].str());
    }
    std::vector<std::string> served;
    served.reserve(signalBits.size());
    for (const SignalBit &b : signalBits)
        served.push_back(std::to_string(16 * b.word + b.bit) + " " + std::string(b.name) + " "
                         + std::string(b.label) + " " + (b.litWhenSet ? "set" : "clear") + " "
                         + (b.alarm ? "yes" : "no"));
    EXPECT_EQ(documented, served);
}
