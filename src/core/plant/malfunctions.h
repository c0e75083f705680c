#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class Plant;
class Mimic;
class VirtualClock;

// The trainer's malfunctions. Most stand for a plant fault and change the bit of the fault
// word or the input word that such a fault sets, so the mimic shows it at its next refresh
// and the sequencer reacts through what the mimic shows; three hold part of the simulation
// step still instead (a stuck gate, a frozen scale).
class Malfunctions
{
public:
    // Their names, in the order `list` gives them.
    static constexpr std::array<std::string_view, 19> names = {
        "feeder1",      "feeder2",          "feeder3",
        "feeder4",      "prefeeder1",       "prefeeder2",
        "mixer",        "conveyor",         "air",
        "bin1_empty",   "bin2_empty",       "bin3_empty",
        "bin4_empty",   "bin1_full",        "bin2_full",
        "packer_full",  "scale_gate_stuck", "mixer_gate_stuck",
        "scale_frozen",
    };
    // The index of the malfunction called `name` in `names`.
    static std::optional<std::size_t> find(std::string_view name);

    struct Links
    {
        VirtualClock &clock;
        // Runs a delayed change as an event of its own, as the station runs a touch.
        std::function<void(const std::function<void()> &)> event;
        // A delayed change is taken now, before it acts.
        std::function<void(std::size_t which, bool on)> taken;
    };
    Malfunctions(Plant &plant, Mimic &mimic, Links links);

    // A change given with a delay, waiting for its station time.
    struct Pending
    {
        std::size_t which;
        bool on;
        std::int64_t dueMs;
        std::uint64_t id;
    };

    // Switches one on or off now, or `afterMs` of station time from now. A change that is
    // waiting is not withdrawn by a later one; `cancel` and `clear` withdraw it.
    void change(std::size_t which, bool on, std::int64_t afterMs = 0);
    // Withdraws the changes of one that are still waiting; false when none was.
    bool cancel(std::size_t which);
    // Switches every one off now and withdraws every change still waiting.
    void clear();
    bool isOn(std::size_t which) const { return m_on[which]; }
    // The names of those that are on, in the order of `names`.
    std::vector<std::string> listOn() const;
    // The changes still waiting, in the order they will be taken.
    const std::vector<Pending> &pending() const { return m_pending; }

private:
    void take(std::uint64_t id);
    void set(std::size_t which, bool on);
    void writeSignal(std::size_t which);
    void afterWrite();

    Plant &m_plant;
    Mimic &m_mimic;
    Links m_links;
    std::array<bool, names.size()> m_on{};
    std::vector<Pending> m_pending;
    std::uint64_t m_nextId = 0;
};

} // namespace vantor
