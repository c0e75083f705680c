#pragma once

#include "clock.h"
#include "keyboard/keyboard.h"
#include "main_form.h"
#include "oven/oven_line.h"
#include "plant/manual_control.h"
#include "plant/mimic.h"
#include "plant/plant.h"
#include "production/batch_display.h"
#include "production/batch_state.h"
#include "production/resume_offer.h"
#include "production/run_buttons.h"
#include "production/run_control.h"
#include "production/sequencer.h"
#include "recipes/recipe_browser.h"
#include "recipes/recipe_editor.h"
#include "recipes/recipe_table.h"
#include "session/journal.h"
#include "shell/access_lock.h"
#include "shell/mode_switches.h"
#include "shell/settings.h"
#include "shell/settings_file.h"
#include "weighing/calibration.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

// The operator station without its screen: owns the plant, the subsystems and the
// control model, and takes the events (touches, timer ticks, start, close). After every
// event the control model shows the state; the panel and the script runner read it.
class Station
{
public:
    // `workDir` holds Vantor.ini and Recepts.edb.
    explicit Station(std::string workDir);
    Station(const Station &) = delete;
    Station &operator=(const Station &) = delete;

    // Messages for the panel's error box.
    void setErrorBox(std::function<void(const std::string &)> show)
    {
        m_errorBox = std::move(show);
    }

    // Every input from here on goes to `journal` (none: nothing is recorded). The journal
    // outlives the station: a restart hands it to the next one.
    void setJournal(Journal *journal) { m_journal = journal; }
    // Journals `scriptLine`, an input given as the vantor-sim line that causes it, at the
    // current virtual time. The entry points below journal themselves; an input that
    // reaches the station some other way (a trainer's command) calls this before acting.
    // Time passing (a wait, a jump) is no input: the times of the lines carry it.
    void journalInput(const std::string &scriptLine);

    // The program starts: main window constructed, start-up handler, timers enabled.
    void start();
    // The main window is closed: the shutdown handler. False when the settings could
    // not be written; the program then goes on.
    bool close();
    // The shutdown has run; the program ends.
    bool ended() const { return m_ended; }

    void advance(std::int64_t ms) { m_clock.advance(ms); }
    std::int64_t now() const { return m_clock.now(); }
    // Station milliseconds until one of its timers falls due; empty while none runs.
    std::optional<std::int64_t> untilNextTimer() const { return m_clock.untilNextDue(); }
    // Grows with every event that may have changed the control model: a touch, a click,
    // a timer. The panel copies the model onto its widgets only when it has grown.
    std::uint64_t revision() const { return m_handled + m_clock.fired(); }

    // A touch on the named control; nothing when it cannot be operated now.
    // False when no control has that name.
    bool touch(const std::string &name);
    // The up or down click of the named three-way rocker, run as a touch runs it.
    // False when no three-way rocker has that name.
    bool rockerClick(const std::string &name, bool up);
    // A touch on row `row` (0: the first) of the named grid; false when no grid has that name.
    bool rowClick(const std::string &name, int row);
    Control *control(const std::string &name) const;
    // Every control name `control` knows, in name order.
    std::vector<std::string> controlNames() const;

    const MainForm &form() const { return m_form; }
    const Plant &plant() const { return m_plant; }
    const BatchState &batch() const { return m_batch; }
    const OvenState &oven() const { return m_oven; }
    // The plant side, for whatever acts as the plant would (a trainer, a test).
    Plant &plant() { return m_plant; }
    // Runs `change`, made from outside the panel (a trainer, a test), as an event of its
    // own: the control model is brought up to date after it and the panel shows it.
    void act(const std::function<void()> &change) { dispatch(change); }
    const Settings &settings() const { return m_settings; }
    const RecipeTable &recipeTable() const { return m_recipes; }
    const Keyboard &keyboard() const { return m_keyboard; }
    const RecipeEditor &editor() const { return m_editor; }
    const ResumeOffer &resumeOffer() const { return m_resume; }

private:
    void FormCreate();
    bool closeWindow();
    bool FormClose();
    // One event of a control, run as a touch runs it: nothing when it cannot be operated.
    void operate(const Control &c, const std::function<void()> &handler);

    void Timer1Timer();
    void RefreshMimic();
    void TimWorkTimer();

    // Runs one handler the way the message loop does: an error it raises is shown in
    // the error box and the station goes on; the control model is brought up to date.
    void dispatch(const std::function<void()> &handler);
    void showState();
    void showError(const std::string &message);
    SettingsFile settingsFile() const;
    bool storedPasswordsKnown();
    LiveRun live() { return {m_batch, m_plant}; }

    // In the order the constructor builds and wires them.
    std::string m_workDir;
    VirtualClock m_clock;
    MainForm m_form;
    Control &m_mainWindow;
    Settings m_settings;
    BatchState m_batch;
    OvenState m_oven;
    RecipeTable m_recipes;
    Plant m_plant;
    Mimic m_mimic;
    Timer &m_timer1;
    Timer &m_timWork;
    Keyboard m_keyboard;
    AccessLock m_recipeLock;
    AccessLock m_calibrationLock;
    ManualControl m_manual;
    Calibration m_calibration;
    ModeSwitches m_modes;
    OvenLine m_ovenLine;
    RunButtons m_runButtons;
    BatchDisplay m_batchDisplay;
    Sequencer m_sequencer;
    ResumeOffer m_resume;
    RunControl m_runControl;
    RecipeEditor m_editor;
    RecipeBrowser m_browser;
    std::map<std::string, Control *> m_controls;
    std::function<void(const std::string &)> m_errorBox;
    Journal *m_journal = nullptr;
    bool m_ended = false;
    std::uint64_t m_handled = 0;
};

} // namespace vantor
