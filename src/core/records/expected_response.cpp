/*
 * Maps a malfunction's name to what the review expects of the operator. The digits are stripped
 * from the name to get its kind, and the kind is looked up in a fixed table of eleven rows. A kind
 * the table lacks falls back to a needed "an answer on the panel". Rows with `needed` false are
 * the faults whose text says the plant copes by itself, so no deadline counts them.
 */
#include "expected_response.h"

#include "lang/language.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace vantor {

namespace {

// One row per malfunction kind; a name matches a row only when its digit-free form equals `kind`
// exactly.
struct Row
{
    std::string_view kind; // the malfunction's name without its number: bin3_empty is bin_empty
    ExpectedResponse response;
};

// What the station itself does about each fault (docs/scripts.md, "The trainer's
// malfunctions") decides what is left for the operator to do.
constexpr std::array<Row, 11> table{{
    {"feeder",
     {true,
      VANTOR_TR("Expected",
                "the run stops on the fault: stop it, or continue once the feeder is mended")}},
    {"mixer",
     {true,
      VANTOR_TR("Expected",
                "the run stops on the fault: stop it, or continue once the motor is mended")}},
    {"air",
     {true,
      VANTOR_TR("Expected",
                "the run stops on the fault: stop it, or continue once the air is back")}},
    {"scale_gate_stuck",
     {true, VANTOR_TR("Expected", "the run waits on a gate that does not move: pause or stop it")}},
    {"mixer_gate_stuck",
     {true, VANTOR_TR("Expected", "the run waits on a gate that does not move: pause or stop it")}},
    {"scale_frozen",
     {true,
      VANTOR_TR("Expected",
                "the doser weighs nothing and never reaches its weight: pause or stop the run")}},
    {"prefeeder",
     {false, VANTOR_TR("Expected", "none: the oven line switches its preparation off by itself")}},
    {"conveyor",
     {false, VANTOR_TR("Expected", "none: the oven line stops the conveyor by itself")}},
    {"bin_empty",
     {false, VANTOR_TR("Expected", "none: the doser waits until the bin is refilled")}},
    {"bin_full",
     {false,
      VANTOR_TR("Expected", "none: the oven line feeds the full bin no more from its pre-bunker")}},
    {"packer_full",
     {false, VANTOR_TR("Expected", "none: the mixer waits until the packer hopper is emptied")}},
}};

} // namespace

ExpectedResponse expectedResponse(const std::string &name)
{
    // Every digit is removed, wherever it stands: "bin3_empty" becomes "bin_empty" and "feeder12"
    // becomes "feeder".
    std::string kind = name;
    kind.erase(std::remove_if(kind.begin(), kind.end(),
                              [](unsigned char c) { return std::isdigit(c) != 0; }),
               kind.end());
    // A linear scan, so if a kind were listed twice its first row would win.
    for (const Row &row : table) {
        if (row.kind == kind)
            return row.response;
    }
    // Reached for any kind not in the table, including an empty name.
    return {true, VANTOR_TR("Expected", "an answer on the panel")};
}

} // namespace vantor
