#include "malfunctions.h"

#include "../clock.h"
#include "mimic.h"
#include "plant.h"

#include <algorithm>

namespace vantor {

namespace {

// The bit a malfunction changes, and its state while the malfunction is on: the state the
// plant's own fault would give it, as a resumed run's words carry it.
struct Signal
{
    enum Word { none, faults, inputs } word;
    int bit;
    bool setWhenOn;
};

constexpr Signal signals[] = {
    {Signal::faults, out::binFeeder(1), true},
    {Signal::faults, out::binFeeder(2), true},
    {Signal::faults, out::binFeeder(3), true},
    {Signal::faults, out::binFeeder(4), true},
    {Signal::faults, out::PreBunker1Feed, true},
    {Signal::faults, out::PreBunker2Feed, true},
    {Signal::faults, fault::MixerMotor, true},
    {Signal::faults, fault::Conveyor, true},
    {Signal::faults, fault::AirPresent, false},
    {Signal::inputs, in::Bin1Empty, true},
    {Signal::inputs, in::Bin2Empty, true},
    {Signal::inputs, in::Bin3Empty, true},
    {Signal::inputs, in::Bin4Empty, true},
    {Signal::inputs, in::Bin1BelowHigh, false},
    {Signal::inputs, in::Bin2BelowHigh, false},
    {Signal::inputs, in::PackerCanTake, false},
    {Signal::none, 0, false}, // scale_gate_stuck
    {Signal::none, 0, false}, // mixer_gate_stuck
    {Signal::none, 0, false}, // scale_frozen
};
static_assert(std::size(signals) == Malfunctions::names.size());

constexpr std::size_t air = 8;
constexpr std::size_t scaleGateStuck = 16;
constexpr std::size_t mixerGateStuck = 17;
constexpr std::size_t scaleFrozen = 18;
static_assert(Malfunctions::names[air] == "air"
              && Malfunctions::names[scaleGateStuck] == "scale_gate_stuck"
              && Malfunctions::names[mixerGateStuck] == "mixer_gate_stuck"
              && Malfunctions::names[scaleFrozen] == "scale_frozen");

std::uint16_t withBit(std::uint16_t word, int bit, bool on)
{
    return static_cast<std::uint16_t>(on ? word | in::bit(bit) : word & ~in::bit(bit));
}

} // namespace

std::optional<std::size_t> Malfunctions::find(std::string_view name)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name)
            return i;
    }
    return std::nullopt;
}

Malfunctions::Malfunctions(Plant &plant, Mimic &mimic, Links links)
    : m_plant(plant)
    , m_mimic(mimic)
    , m_links(std::move(links))
{
}

void Malfunctions::change(std::size_t which, bool on, std::int64_t afterMs)
{
    if (afterMs <= 0)
        return set(which, on);
    const Pending change{which, on, m_links.clock.now() + afterMs, m_nextId++};
    // Kept in the order the clock takes them: by instant, then as given.
    const auto later
        = std::upper_bound(m_pending.begin(), m_pending.end(), change.dueMs,
                           [](std::int64_t due, const Pending &p) { return due < p.dueMs; });
    m_pending.insert(later, change);
    m_links.clock.at(change.dueMs, [this, id = change.id] {
        if (std::any_of(m_pending.begin(), m_pending.end(),
                        [id](const Pending &p) { return p.id == id; }))
            m_links.event([this, id] { take(id); });
    });
}

bool Malfunctions::cancel(std::size_t which)
{
    return std::erase_if(m_pending, [which](const Pending &p) { return p.which == which; }) > 0;
}

void Malfunctions::take(std::uint64_t id)
{
    const auto it = std::find_if(m_pending.begin(), m_pending.end(),
                                 [id](const Pending &p) { return p.id == id; });
    if (it == m_pending.end())
        return;
    const Pending change = *it;
    m_pending.erase(it);
    m_links.taken(change.which, change.on);
    set(change.which, change.on);
}

void Malfunctions::clear()
{
    m_pending.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_on[i] = false;
        writeSignal(i);
    }
    afterWrite();
}

std::vector<std::string> Malfunctions::listOn() const
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (m_on[i])
            out.emplace_back(names[i]);
    }
    return out;
}

void Malfunctions::set(std::size_t which, bool on)
{
    m_on[which] = on;
    writeSignal(which);
    afterWrite();
}

// Off writes the healthy state, whatever put the fault there (a resumed run too).
void Malfunctions::writeSignal(std::size_t which)
{
    const Signal &s = signals[which];
    const bool set = m_on[which] == s.setWhenOn;
    if (s.word == Signal::faults)
        m_plant.FaultWord = withBit(m_plant.FaultWord, s.bit, set);
    else if (s.word == Signal::inputs)
        m_plant.InWord = withBit(m_plant.InWord, s.bit, set);
}

void Malfunctions::afterWrite()
{
    // The air bit is the healthy one: set by every write unless the air is gone, so that
    // another fault does not also show "air missing".
    m_plant.FaultWord = withBit(m_plant.FaultWord, fault::AirPresent, !m_on[air]);
    m_plant.held = {m_on[scaleGateStuck], m_on[mixerGateStuck], m_on[scaleFrozen]};
    // "Air missing" alone can equal the shown copy of the fault word, and would never be
    // drawn by a refresh that compares the two.
    m_mimic.redrawFaults();
}

} // namespace vantor
