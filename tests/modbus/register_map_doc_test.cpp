#include "plant/malfunctions.h"
#include "register_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

using namespace vantor;

namespace {

using Rows = std::vector<std::pair<int, std::string>>;

// The rows "| ADDRESS | `NAME` | …" of each "## " section of docs/modbus.md.
std::map<std::string, Rows> documentedTables()
{
    std::ifstream file(VANTOR_MODBUS_DOC);
    std::map<std::string, Rows> tables;
    std::string section;
    const std::regex row(R"(^\| *(\d+) *\| *`(\w+)`)");
    for (std::string line; std::getline(file, line);) {
        std::smatch m;
        if (line.starts_with("## "))
            section = line.substr(3);
        else if (std::regex_search(line, m, row))
            tables[section].emplace_back(std::stoi(m[1]), m[2]);
    }
    return tables;
}

} // namespace

// The map is documented for engineers who set up their tools by it: every address and
// name in docs/modbus.md is the one served, and nothing served is left out.
TEST(RegisterMap, IsTheOneDocumented)
{
    Rows registers;
    for (std::size_t i = 0; i < modbus::inputRegisters().size(); ++i)
        registers.emplace_back(i, modbus::inputRegisters()[i].name);
    Rows inputs;
    for (const modbus::SignalBit &b : modbus::signalBits())
        inputs.emplace_back(16 * b.word + b.bit, b.name);
    Rows coils;
    for (std::size_t i = 0; i < Malfunctions::names.size(); ++i)
        coils.emplace_back(i, Malfunctions::names[i]);

    auto tables = documentedTables();
    EXPECT_EQ(tables["Input registers"], registers);
    EXPECT_EQ(tables["Discrete inputs"], inputs);
    EXPECT_EQ(tables["Coils"], coils);
}

TEST(RegisterMap, NumbersAreSignedAndHeldAtTheEndsOfTheirRange)
{
    const struct
    {
        int value;
        std::uint16_t held;
    } cases[] = {{0, 0},          {40, 40},         {-1, 0xFFFF},     {32767, 0x7FFF},
                 {32768, 0x7FFF}, {-32768, 0x8000}, {-40000, 0x8000}, {1 << 30, 0x7FFF}};
    for (const auto &k : cases)
        EXPECT_EQ(modbus::registerValue(k.value), k.held) << k.value;
}
