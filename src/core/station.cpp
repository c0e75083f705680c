/*
 * Builds every subsystem of the station on the main form's controls and drives them. Outside
 * inputs are journalled and shown to the observer first; then their handler runs through dispatch.
 * dispatch turns a std::exception into the error box and refreshes the shown state afterwards.
 * start runs FormCreate, which loads the settings, restores the stored run, sets up the recipe
 * table and enables two timers. The 500 ms timer simulates the plant and redraws the mimic; the
 * 1000 ms one runs the fault stop, oven regulation and sequencer steps. FormClose saves the
 * settings with the live run and ends the station only when that save succeeds.
 */
#include "station.h"

#include "records/records.h"

#include <stdexcept>

namespace vantor {

// Every subsystem gets its own controls (a group of the main form, or its window), the
// read-only mimic where it reads the plant, and the subsystems it calls.
Station::Station(std::string workDir)
    : m_workDir(std::move(workDir))
    , m_mainWindow(m_form.form1)
    , m_recipes(m_workDir + "/Recepts.edb")
    , m_plant(m_form.mimic)
    , m_mimic(m_form.mimic, m_plant)
    , m_malfunctions(m_plant, m_mimic,
                     {m_clock, [this](const std::function<void()> &change) { dispatch(change); },
                      [this](std::size_t which, bool on) {
                          // The observer is optional here as everywhere; malfunction changes are
                          // only reported to it.
                          if (m_observer)
                              m_observer->malfunctionTaken(
                                  m_clock.now(), std::string(Malfunctions::names[which]), on);
                      }})
    , m_timer1(m_clock.addTimer(500, [this] { dispatch([this] { Timer1Timer(); }); }))
    , m_timWork(m_clock.addTimer(1000, [this] { dispatch([this] { TimWorkTimer(); }); }))
    , m_keyboard(m_clock)
    , m_recipeLock(m_form.dxfCB12, {&m_form.dxfCB11, &m_form.dxfCB10, &m_form.dxfCB9},
                   {m_settings.RecipePassword, m_settings.ServicePassword,
                    [this] { return storedPasswordsKnown(); },
                    [this] { noteEvent(eventKind::passwordChanged, "recipe password"); }},
                   m_keyboard, m_mainWindow, KeyboardMode::recipeLockPassword,
                   KeyboardMode::newRecipePassword)
    , m_calibrationLock(m_form.dxfColorButton1,
                        {&m_form.dxfColorButton5, &m_form.dxfColorButton6, &m_form.dxfColorButton7},
                        {m_settings.CalibrationPassword, m_settings.ServicePassword,
                         [this] { return storedPasswordsKnown(); },
                         [this] { noteEvent(eventKind::passwordChanged, "calibration password"); }},
                        m_keyboard, m_mainWindow, KeyboardMode::calibrationLockPassword,
                        KeyboardMode::newCalibrationPassword)
    , m_manual(m_form.manual, m_plant, m_oven)
    , m_calibration(m_form.calibration, {m_mainWindow, m_keyboard, m_calibrationLock}, m_plant,
                    m_settings, m_batch)
    , m_modes(m_form.modeSwitches,
              {m_recipes, m_recipeLock, m_calibrationLock, m_calibration, m_manual}, m_batch)
    , m_ovenLine(m_form.ovenLine, {m_mainWindow, m_mimic, m_keyboard}, m_plant, m_settings, m_oven)
    , m_runButtons(m_form.StartB, m_form.OFFButton)
    , m_batchDisplay(m_form.batchDisplay)
    , m_sequencer(m_form.sequencer,
                  {m_form.mimic, m_runButtons, m_modes, m_manual,
                   [this](const std::string &message) { showError(message); }},
                  m_plant, m_batch, m_settings, m_recipes)
    , m_resume(m_settings.run, {m_runButtons, m_modes, m_sequencer}, m_plant, m_batch)
    , m_runControl(
          m_form.StartB,
          {m_mainWindow, m_form.mimic, m_runButtons, m_modes, m_sequencer, m_keyboard, m_resume},
          m_batch)
    , m_editor(m_clock, m_recipes, m_keyboard, m_mainWindow)
    , m_browser(m_form.recipeBrowser, {m_mainWindow, m_modes, m_editor}, m_batch, m_recipes)
{
    // Indexes the main form and the four separate windows by control name; touch, rockerClick and
    // rowClick look names up here.
    indexControls(m_form.form1, {}, m_controls);
    for (Window *w : {&m_keyboard.form, &m_editor.form, &m_editor.warning, &m_resume.form})
        indexWindow(*w, m_controls);
    // The few controls that belong to no subsystem: shutdown and the mixer's hatch.
    m_form.OFFButton.onClick = [this] { closeWindow(); };
    // Button1 sets the hatch input to open and Button9 to closed, straight on the plant.
    m_form.Button1.onClick = [this] { m_plant.setInput(in::HatchClosed, false); };
    m_form.Button9.onClick = [this] { m_plant.setInput(in::HatchClosed, true); };
    m_recipes.onWritten([this](bool stored, const std::string &name) {
        noteEvent(stored ? eventKind::recipeStored : eventKind::recipeDeleted, name);
    });
}

void Station::journalInput(const Input &input)
{
    // After the shutdown the program is gone; nothing it is handed is an input any more.
    if (m_ended)
        return;
    // The observer sees the input even when there is no journal.
    if (m_observer)
        m_observer->input(m_clock.now(), input);
    if (!m_journal)
        return;
    // Written before the input acts, so that an input that brings the program down is
    // still in the journal.
    const std::string problem = m_journal->record(m_clock.now(), input.format());
    // A failed journal write is reported, but the input still goes ahead.
    if (!problem.empty())
        showError(problem);
}

void Station::setObserver(StationObserver *observer)
{
    m_observer = observer;
    if (m_observer)
        m_observer->attached([this](const std::string &message) { showError(message); });
}

void Station::start()
{
    if (m_journal)
        m_journal->beginStation(m_clock.now());
    if (m_observer)
        m_observer->stationStarted(m_clock.now());
    journalInput({Input::Kind::start});
    // Runs under dispatch, so an exception from loading or setup is shown and the state refreshed.
    dispatch([this] { FormCreate(); });
}

void Station::FormCreate()
{
    std::vector<std::string> problems;
    m_settings = settingsFile().load(problems);
    for (const std::string &p : problems)
        showError(p);
    LiveRun run = live();
    restoreRun(m_settings.run, run, RunField::Restored::atStartUp);

    m_ovenLine.showSetPoints();
    m_calibration.showReferenceValue();

    // A recipe file that cannot be used is reported and left alone; the plant and the
    // timers still start, so only the recipes are missing.
    try {
        m_recipes.setUp();
    } catch (const TableError &e) {
        showError(e.what());
    }

    m_plant.ResetPlantState();
    m_timer1.setEnabled(true);
    m_timWork.setEnabled(true);
}

SettingsFile Station::settingsFile() const
{
    return SettingsFile(m_workDir + "/Vantor.ini");
}

// A settings file that was there but unreadable at start-up is read again at every
// password check; its passwords count once it can be read.
bool Station::storedPasswordsKnown()
{
    // Once the file has been read, each later check returns true at once without reading it again.
    if (!m_settings.passwordsUnread)
        return true;
    std::vector<std::string> problems;
    const Settings now = settingsFile().load(problems);
    // Still unreadable: the load's problems are dropped rather than shown again at every check.
    if (now.passwordsUnread)
        return false;
    // Only the three passwords are taken from the new read; other settings keep what start-up gave
    // them and any changes since.
    m_settings.RecipePassword = now.RecipePassword;
    m_settings.CalibrationPassword = now.CalibrationPassword;
    m_settings.ServicePassword = now.ServicePassword;
    m_settings.passwordsUnread = false;
    return true;
}

bool Station::close()
{
    journalInput({Input::Kind::close});
    return closeWindow();
}

bool Station::closeWindow()
{
    bool ended = false;
    // dispatch runs the lambda before returning, so `ended` is set by then; an exception inside
    // FormClose leaves it false.
    dispatch([&] { ended = FormClose(); });
    return ended;
}

bool Station::FormClose()
{
    if (m_batch.producing())
        m_sequencer.PauseOutputs();
    // Stored as 0 or 1 for the settings file.
    m_batch.MixerLoadedAtExit = m_batch.MixerHoldsBatch ? 1 : 0;

    Settings toSave = m_settings;
    toSave.run = collectRun(live());
    const SettingsFile file = settingsFile();
    // On a failed save the station stays up, with timers running and m_ended false, so closing can
    // be tried again.
    if (!file.save(toSave)) {
        showError("Unable to write to " + file.path());
        noteEvent(eventKind::settingsNotWritable, file.path());
        return false;
    }
    m_recipes.close();
    m_timer1.setEnabled(false);
    m_timWork.setEnabled(false);
    // From here journalInput ignores every input.
    m_ended = true;
    return true;
}

void Station::Timer1Timer()
{
    m_plant.simulate();
    RefreshMimic();
}

void Station::RefreshMimic()
{
    // WeighCheck runs before the mimic is redrawn, on every 500 ms tick.
    m_sequencer.WeighCheck();
    m_mimic.ShowInputs();
    m_mimic.ShowFaults();
    m_mimic.ShowOutputs();
    m_mimic.ShowGates();
    m_mimic.ShowSpeed(m_oven.speedPercent());
    m_mimic.ShowOvenTemperature();
}

void Station::TimWorkTimer()
{
    // On the first 1000 ms tick only, the current weight counter becomes the tare and a pending
    // resume offer is shown.
    if (m_batch.FirstTick) {
        m_plant.Tare = m_plant.WeightCounter;
        if (m_batch.ResumePending)
            m_resume.show();
        m_batch.FirstTick = false;
    }
    // A fault stop is noted only on the tick that pauses the batch, not on every tick it stays
    // paused.
    const bool wasPaused = m_batch.Paused;
    m_sequencer.faultStop();
    if (!wasPaused && m_batch.Paused)
        noteEvent(eventKind::faultStop, faultsShown());
    m_ovenLine.RegulateOven();
    m_sequencer.step();
}

void Station::advance(std::int64_t ms)
{
    // While frozen the clock stands still, so no timer falls due.
    if (!m_frozen)
        m_clock.advance(ms);
}

void Station::jump(std::int64_t ms)
{
    // Zero or negative jumps, and jumps while frozen, are neither applied nor journalled.
    if (m_frozen || ms <= 0)
        return;
    advance(ms);
    // At the time it reached: a replay runs it as the wait up to this line.
    Input jumped{Input::Kind::jump};
    jumped.ms = ms;
    journalInput(jumped);
}

std::optional<std::int64_t> Station::untilNextTimer() const
{
    if (m_frozen)
        return std::nullopt;
    return m_clock.untilNextDue();
}

std::string Station::malfunction(const std::string &name, bool on, std::int64_t afterMs)
{
    // An unknown name or a negative delay returns a message and is not journalled.
    const auto which = Malfunctions::find(name);
    if (!which)
        return "unknown malfunction " + name;
    if (afterMs < 0)
        return "a malfunction cannot be delayed by a negative time";
    Input given{Input::Kind::malfunction, name};
    given.on = on;
    given.ms = afterMs;
    journalInput(given);
    // A delayed change is handed over with its delay; an immediate one runs now under dispatch.
    if (afterMs > 0)
        m_malfunctions.change(*which, on, afterMs);
    else
        dispatch([&] { m_malfunctions.change(*which, on); });
    return {};
}

std::string Station::cancelMalfunction(const std::string &name)
{
    const auto which = Malfunctions::find(name);
    if (!which)
        return "unknown malfunction " + name;
    journalInput({Input::Kind::malfunctionCancel, name});
    // dispatch runs at once, so capturing the local `which` by reference still finds it.
    dispatch([&] { m_malfunctions.cancel(*which); });
    return {};
}

void Station::clearMalfunctions()
{
    journalInput({Input::Kind::malfunctionClear});
    dispatch([this] { m_malfunctions.clear(); });
}

void Station::freeze()
{
    journalInput({Input::Kind::freeze});
    dispatch([this] {
        // Only the flag and the trainer pause sign change; advance, jump and untilNextTimer read
        // the flag.
        m_frozen = true;
        m_form.TrainerPause.visible = true;
    });
}

void Station::run()
{
    journalInput({Input::Kind::run});
    dispatch([this] {
        m_frozen = false;
        m_form.TrainerPause.visible = false;
    });
}

bool Station::touch(const std::string &name)
{
    Control *c = control(name);
    if (!c)
        return false;
    if (touchPasswordKey(*c, name))
        return true;
    journalInput(Input::touch(name));
    // The touch returns true and is journalled even when operate then does nothing for a control
    // that is not operable.
    operate(*c, [c] { c->touch(); });
    return true;
}

bool Station::rockerClick(const std::string &name, bool up)
{
    auto *rocker = dynamic_cast<Rocker3WayControl *>(control(name));
    if (!rocker)
        return false;
    journalInput({up ? Input::Kind::up : Input::Kind::down, name});
    // A rocker with no handler for that side is journalled, but nothing runs.
    operate(*rocker, up ? rocker->onUpClick : rocker->onDownClick);
    return true;
}

bool Station::rowClick(const std::string &name, int row)
{
    auto *grid = dynamic_cast<Grid *>(control(name));
    if (!grid || row < 0)
        return false;
    // Rows count from 1 in a script, as the grid lists them.
    Input clicked{Input::Kind::row, name};
    // For example, grid row 0 is journalled as row 1.
    clicked.row = row + 1;
    journalInput(clicked);
    operate(*grid, [grid, row] {
        if (grid->onRowClick)
            grid->onRowClick(row);
    });
    return true;
}

void Station::operate(const Control &c, const std::function<void()> &handler)
{
    // With no operable control or no handler, nothing runs and showState is not called, though the
    // input was already journalled.
    if (c.operable() && handler)
        dispatch(handler);
}

Control *Station::control(const std::string &name) const
{
    const auto it = m_controls.find(name);
    return it == m_controls.end() ? nullptr : it->second;
}

std::vector<std::string> Station::controlNames() const
{
    std::vector<std::string> names;
    names.reserve(m_controls.size());
    for (const auto &entry : m_controls)
        names.push_back(entry.first);
    return names;
}

void Station::dispatch(const std::function<void()> &handler)
{
    // Counts every dispatch, including those that throw.
    ++m_handled;
    try {
        // Only std::exception is caught; anything else leaves dispatch without the refresh.
        handler();
    } catch (const std::exception &e) {
        showError(e.what());
    }
    showState();
}

void Station::showError(const std::string &message)
{
    // With no error box set, messages are dropped.
    if (m_errorBox)
        m_errorBox(message);
}

void Station::showState()
{
    m_browser.showTable();
    m_batchDisplay.show(live());
    if (m_observer)
        observe();
}

void Station::noteEvent(const char *kind, const std::string &text)
{
    if (m_observer)
        m_observer->note(m_clock.now(), kind, text);
}

void Station::observe()
{
    // binEmpty starts empty and is filled below from the four bin LEDs, bin 1 at index 0.
    ObservedState state{m_clock.now(),    m_batch, {}, m_form.mimic.iLFE.active,
                        malfunctionsOn(), *this};
    for (int bin = 1; bin <= 4; ++bin)
        state.binEmpty[static_cast<std::size_t>(bin - 1)] = m_form.mimic.binEmptyLed(bin).active;
    m_observer->observe(state);
}

// What the mimic shows in red, as the fault stop saw it.
std::string Station::faultsShown() const
{
    const MimicControls &m = m_form.mimic;
    std::string text;
    const auto add
        = [&text](const std::string &what) { text += (text.empty() ? "" : ", ") + what; };
    for (int bin = 1; bin <= 4; ++bin) {
        // For example, bins 2 and 4 in red plus the air lamp give "bin 2 feeder, bin 4 feeder,
        // air".
        if (m.binPipe(bin).tubeColor == Color::clRed)
            add("bin " + std::to_string(bin) + " feeder");
    }
    if (m.Panel3.color == Color::clRed)
        add("mixer motor");
    if (m.iLAOK.activeColor == Color::clRed)
        add("air");
    return text;
}

} // namespace vantor
