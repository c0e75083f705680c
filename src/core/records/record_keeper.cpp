#include "record_keeper.h"

#include "../production/batch_state.h"
#include "../production/phases.h"
#include "../session/journal.h"

#include <algorithm>
#include <utility>

namespace vantor {

namespace {

bool weighing(int doserStep)
{
    return doserStep >= DoseStep::bin1 && doserStep <= DoseStep::bin4;
}

// The quickest the plant makes a batch: a running feeder puts 1 kg on the scale per
// 500 ms simulation tick, each bin takes four sequencer steps around its feed, and the
// dump and the mixer's steps with their gates take 17 s, besides the recipe's mixing
// time and its two unloading countdowns. The hatch, opened by hand, adds to it.
constexpr std::int64_t msPerKg = 500;
constexpr std::int64_t msPerBin = 4000;
constexpr std::int64_t msOfSteps = 17000;

std::string batches(int n)
{
    return std::to_string(n) + (n == 1 ? " batch" : " batches");
}

void addFault(BatchRecord &b, const std::string &text)
{
    b.faults += (b.faults.empty() ? "" : "; ") + text;
}

} // namespace

RecordKeeper::RecordKeeper(std::string dbPath, std::string sessionId, const Journal *journal,
                           std::function<std::string()> wallClock)
    : m_db(std::move(dbPath),
           [this](const std::string &message) {
               if (m_errorBox)
                   m_errorBox(message);
           })
    , m_session(std::move(sessionId))
    , m_journal(journal)
    , m_wallClock(std::move(wallClock))
{
    m_db.beginSession(m_session, m_wallClock());
}

// The samples still waiting go in; a replay's rows never do unless the session takes them.
RecordKeeper::~RecordKeeper()
{
    if (!m_holding)
        m_db.flush();
}

void RecordKeeper::attached(std::function<void(const std::string &)> errorBox)
{
    m_errorBox = std::move(errorBox);
    m_resync = true;
}

std::int64_t RecordKeeper::sessionMs(std::int64_t stationMs) const
{
    return m_journal ? m_journal->sessionTime(stationMs) : m_base + stationMs;
}

void RecordKeeper::stationStarted(std::int64_t stationMs)
{
    m_base = m_lastMs - stationMs;
}

void RecordKeeper::note(std::int64_t stationMs, const char *kind, const std::string &text)
{
    if (std::string(kind) == eventKind::session)
        return;
    const std::int64_t ms = sessionMs(stationMs);
    if (std::string(kind) == eventKind::faultStop) {
        m_faultStopNoted = true;
        allOpen([&](BatchRecord &b) { addFault(b, "fault stop: " + text); });
    }
    event(ms, kind, text);
    commit();
}

// The rows of one event of the station go in together.
void RecordKeeper::commit()
{
    if (!m_holding)
        m_db.commit();
}

std::unique_ptr<RecordKeeper> RecordKeeper::holdingRows(std::string sessionId,
                                                        const Journal *journal,
                                                        std::function<std::string()> wallClock)
{
    // Its file is never opened: nothing is committed.
    std::unique_ptr<RecordKeeper> keeper(
        new RecordKeeper({}, std::move(sessionId), journal, std::move(wallClock)));
    keeper->m_holding = true;
    return keeper;
}

std::unique_ptr<RecordKeeper> RecordKeeper::forReplay() const
{
    // Counting its own time: the replay has no journal of its own.
    return holdingRows(m_session, nullptr, m_wallClock);
}

void RecordKeeper::takeReplay(RecordKeeper &replayed)
{
    m_db.replaceLive(replayed.m_db.takeRows());
    m_base = replayed.m_base;
    m_lastMs = replayed.m_lastMs;
    // The station now observed is the one the replay saw last.
    m_resync = false;
    m_faultStopNoted = replayed.m_faultStopNoted;
    m_run = replayed.m_run;
    m_seen = replayed.m_seen;
    m_open = std::move(replayed.m_open);
    m_historian = std::move(replayed.m_historian);
}

void RecordKeeper::observe(const ObservedState &now)
{
    const std::int64_t ms = sessionMs(now.stationMs);
    if (m_resync) {
        // After a restart the batches on their way go on, in the run continued.
        m_resync = false;
    } else {
        accountTime(ms);
        runEvents(ms, now);
        lampEvents(ms, now);
        trackBatches(ms, now);
    }
    for (HistorianSample &sample : m_historian.observe(ms, now.station, m_session))
        m_db.addSample(std::move(sample));
    m_lastMs = ms;
    m_faultStopNoted = false;
    remember(now);
    commit();
}

void RecordKeeper::remember(const ObservedState &now)
{
    const BatchState &b = now.batch;
    m_seen.running = b.Running;
    m_seen.paused = b.Paused;
    m_seen.doserStep = b.DoserStep;
    m_seen.doserPhase = b.DoserPhase;
    m_seen.doserBatch = b.DoserBatch;
    m_seen.mixerPhase = b.MixerPhase;
    m_seen.mixerBatch = b.MixerBatch;
    m_seen.binEmpty = now.binEmpty;
    m_seen.packerFull = now.packerFull;
    if (m_seen.malfunctions != now.malfunctions)
        m_seen.malfunctions = now.malfunctions;
}

void RecordKeeper::event(std::int64_t ms, const std::string &kind, const std::string &text)
{
    m_db.addEvent({m_session, ms, m_wallClock(), kind, text});
}

void RecordKeeper::runEvents(std::int64_t ms, const ObservedState &now)
{
    const BatchState &b = now.batch;
    // A run interrupted by a shutdown and continued after the restart goes on from where
    // it was, its batches still on their way; a new run starts at the recipe.
    if (!m_seen.running && b.Running && !m_open.empty() && b.DoserStep != DoseStep::loadRecipe) {
        event(ms, eventKind::continued, "interrupted run continued");
    } else if (!m_seen.running && b.Running) {
        writeUnfinished(ms);
        ++m_run;
        event(ms, eventKind::runStarted,
              "recipe " + b.SelectedRecipe + ", " + batches(b.BatchCount));
    } else if (m_seen.running && !b.Running) {
        writeUnfinished(ms);
        // The mixer's last batch number is the number of batches the run made.
        event(ms, eventKind::runEnded, batches(m_seen.mixerBatch) + " made");
    } else if (b.Running && !m_seen.paused && b.Paused) {
        allOpen([](BatchRecord &r) { ++r.pauses; });
        // A fault stop has been journalled as such.
        if (!m_faultStopNoted)
            event(ms, eventKind::paused, "run paused");
    } else if (b.Running && m_seen.paused && !b.Paused) {
        event(ms, eventKind::continued, "run continued");
    }
}

// A run that ends with a batch still on its way (its recipe gone, or another run started
// in place of an interrupted one) keeps what the batch did.
void RecordKeeper::writeUnfinished(std::int64_t ms)
{
    for (auto &[number, record] : m_open) {
        addFault(record, "the run ended before the batch was done");
        record.endMs = ms;
        record.endWall = m_wallClock();
        record.cycleMs = ms - record.startMs;
        m_db.addBatch(record);
    }
    m_open.clear();
}

void RecordKeeper::lampEvents(std::int64_t ms, const ObservedState &now)
{
    for (std::size_t i = 0; i < now.binEmpty.size(); ++i) {
        if (now.binEmpty[i] && !m_seen.binEmpty[i])
            event(ms, eventKind::binEmpty, "bin " + std::to_string(i + 1) + " empty");
    }
    if (now.packerFull && !m_seen.packerFull)
        event(ms, eventKind::packerFull, "packer hopper full");
    if (now.malfunctions == m_seen.malfunctions)
        return;
    const auto in = [](const std::vector<std::string> &list, const std::string &name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    for (const std::string &name : now.malfunctions) {
        if (!in(m_seen.malfunctions, name)) {
            allOpen([&](BatchRecord &b) { addFault(b, "malfunction " + name); });
            event(ms, eventKind::malfunctionOn, name);
        }
    }
    for (const std::string &name : m_seen.malfunctions) {
        if (!in(now.malfunctions, name))
            event(ms, eventKind::malfunctionOff, name);
    }
}

// The time since the last event went by in the state the last event left.
void RecordKeeper::accountTime(std::int64_t ms)
{
    const std::int64_t dt = ms - m_lastMs;
    if (dt <= 0 || !m_seen.running)
        return;
    if (m_seen.paused) {
        allOpen([dt](BatchRecord &b) { b.pausedMs += dt; });
        return;
    }
    if (const auto doser = m_open.find(m_seen.doserBatch); doser != m_open.end()) {
        BatchRecord &b = doser->second;
        if (weighing(m_seen.doserStep))
            b.bins[static_cast<std::size_t>(m_seen.doserStep - 1)].dosingMs += dt;
        if (m_seen.doserStep == DoseStep::dump && m_seen.doserPhase == DumpPhase::waitMixerFree)
            b.mixerWaitMs += dt;
    }
    if (const auto mixer = m_open.find(m_seen.mixerBatch); mixer != m_open.end()) {
        BatchRecord &b = mixer->second;
        const int phase = m_seen.mixerPhase;
        if (phase >= MixPhase::additiveRequested && phase <= MixPhase::waitHatchClosed)
            b.additiveWaitMs += dt;
        else if (phase == MixPhase::mixing)
            b.mixingMs += dt;
        else if (phase >= MixPhase::waitGateOpen && phase < MixPhase::finish)
            b.unloadingMs += dt;
    }
}

void RecordKeeper::trackBatches(std::int64_t ms, const ObservedState &now)
{
    const BatchState &b = now.batch;
    if (!b.Running)
        return;
    // A batch starts when the doser takes up its number and weighs its first bin.
    const bool doserOnBatch = weighing(b.DoserStep) || b.DoserStep == DoseStep::dump;
    if (doserOnBatch && b.DoserBatch >= 1 && !m_open.count(b.DoserBatch)) {
        const bool seenStarting = m_seen.running
            && (m_seen.doserBatch != b.DoserBatch || m_seen.doserStep == DoseStep::loadRecipe);
        openBatch(b.DoserBatch, ms, b, seenStarting);
    }
    if (b.MixerPhase != MixPhase::waitBatch && b.MixerBatch >= 1 && !m_open.count(b.MixerBatch)
        && b.MixerPhase != MixPhase::finish)
        openBatch(b.MixerBatch, ms, b, false);

    // A bin's weight is recorded as the doser leaves it.
    if (weighing(m_seen.doserStep) && b.DoserStep != m_seen.doserStep) {
        if (const auto it = m_open.find(m_seen.doserBatch); it != m_open.end()) {
            const auto bin = static_cast<std::size_t>(m_seen.doserStep - 1);
            it->second.bins[bin].actualKg = b.BinWeight[bin];
        }
    }
    if (b.MixerPhase == MixPhase::finish && m_seen.mixerPhase != MixPhase::finish)
        finishBatch(b.MixerBatch, ms);
}

void RecordKeeper::openBatch(int number, std::int64_t ms, const BatchState &batch,
                             bool seenStarting)
{
    BatchRecord r;
    r.session = m_session;
    r.run = m_run;
    r.recipe = batch.recipe.NAME;
    r.batch = number;
    r.startMs = ms;
    r.startWall = m_wallClock();
    const Recipe &recipe = batch.recipe;
    r.idealMs = msOfSteps;
    for (std::size_t i = 0; i < r.bins.size(); ++i) {
        r.bins[i].used = recipe.BUN[i];
        r.bins[i].targetKg = recipe.W[i];
        if (recipe.BUN[i])
            r.idealMs += std::int64_t{recipe.W[i]} * msPerKg + msPerBin;
    }
    if (recipe.MIX)
        r.idealMs += std::int64_t{recipe.TIME} * 1000;
    if (recipe.UNLD)
        r.idealMs += 2 * std::int64_t{recipe.TUNLD} * 1000;
    if (!seenStarting)
        addFault(r, "begun before these records");
    m_open.emplace(number, std::move(r));
}

void RecordKeeper::finishBatch(int number, std::int64_t ms)
{
    const auto it = m_open.find(number);
    if (it == m_open.end())
        return;
    BatchRecord &r = it->second;
    r.endMs = ms;
    r.endWall = m_wallClock();
    r.cycleMs = ms - r.startMs;
    m_db.addBatch(r);
    m_open.erase(it);
}

void RecordKeeper::allOpen(const std::function<void(BatchRecord &)> &change)
{
    for (auto &[number, record] : m_open)
        change(record);
}

} // namespace vantor
