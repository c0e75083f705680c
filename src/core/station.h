#pragma once

#include "clock.h"
#include "keyboard/keyboard.h"
#include "main_form.h"
#include "oven/oven_line.h"
#include "plant/malfunctions.h"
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
#include "records/station_observer.h"
#include "session/input.h"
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

    const std::string &workDir() const { return m_workDir; }

    // Messages for the panel's error box.
    void setErrorBox(std::function<void(const std::string &)> show)
    {
        m_errorBox = std::move(show);
    }

    // Every input from here on goes to `journal` (none: nothing is recorded). The journal
    // outlives the station: a restart hands it to the next one.
    void setJournal(Journal *journal) { m_journal = journal; }
    // Journals `input` at the current virtual time. The entry points below journal themselves; an
    // input that reaches the station some other way (a trainer's command) calls this before acting.
    // Time passing is no input: the times of the lines carry it. A jump is journaled all
    // the same, once it is over, so that the review can tell the time the trainer skipped.
    void journalInput(const Input &input);
    // Told what happens in the station, after every event (none: nothing is told). Like
    // the journal it outlives the station.
    void setObserver(StationObserver *observer);

    // The program starts: main window constructed, start-up handler, timers enabled.
    void start();
    // The main window is closed: the shutdown handler. False when the settings could
    // not be written; the program then goes on.
    bool close();
    // The shutdown has run; the program ends.
    bool ended() const { return m_ended; }

    // Runs the station's time on by `ms`; nothing while it is frozen.
    void advance(std::int64_t ms);
    std::int64_t now() const { return m_clock.now(); }
    // Station milliseconds until one of its timers (or a delayed malfunction) falls due;
    // empty while none runs, or while the station is frozen.
    std::optional<std::int64_t> untilNextTimer() const;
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
    // While the keyboard asks for a password, the journal keeps no clear text: a character
    // key is journalled as `secret key` and ВВОД, judged first, as `secret enter OUTCOME`
    // (station_passwords.cpp). These two replay such lines: a key that types a stand-in
    // character (only how many there are shows), and ВВОД taking `outcome` as the check's.
    // False when the keyboard asks for no password, or for one that `outcome` cannot answer.
    bool secretKey();
    bool secretEnter(const PasswordOutcome &outcome);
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

    // The trainer's tools. Each runs as an event of its own, as a touch does; the panel's
    // control socket, the script runner and the session journal all come through here.
    //
    // Switches the malfunction `name` (one of Malfunctions::names) on or off, now or
    // `afterMs` of station time later (0: now). A delayed change runs after the timers due
    // at its instant, in the order given; a later change does not withdraw it. Returns an
    // error text, changing nothing, for an unknown name or a negative delay; else empty.
    std::string malfunction(const std::string &name, bool on, std::int64_t afterMs = 0);
    // Withdraws the delayed changes of `name` still waiting; an error text for an unknown
    // name, else empty.
    std::string cancelMalfunction(const std::string &name);
    // Switches every malfunction off now and withdraws the delayed changes still waiting.
    void clearMalfunctions();
    // The names of the malfunctions that are on, in the order of Malfunctions::names.
    std::vector<std::string> malfunctionsOn() const { return m_malfunctions.listOn(); }
    // The delayed changes still waiting, in the order they will be taken.
    const std::vector<Malfunctions::Pending> &malfunctionsPending() const
    {
        return m_malfunctions.pending();
    }
    // Freeze stops the station's time (touches still work), run lets it go on; the title
    // band shows the trainer's pause marker meanwhile. A start begins running.
    void freeze();
    void run();
    bool frozen() const { return m_frozen; }
    // Runs `ms` of station time at once, as the script's `wait` does; nothing while frozen.
    void jump(std::int64_t ms);

    const Settings &settings() const { return m_settings; }
    const RecipeTable &recipeTable() const { return m_recipes; }
    // Reads the recipe list ahead of the recipe page's first opening, which then shows at
    // once; a panel does it when its window is up. Nothing shown changes.
    void readRecipesAhead() { m_recipes.readAhead(); }
    const Keyboard &keyboard() const { return m_keyboard; }
    const RecipeEditor &editor() const { return m_editor; }
    const ResumeOffer &resumeOffer() const { return m_resume; }

private:
    void FormCreate();
    bool closeWindow();
    bool FormClose();
    // One event of a control, run as a touch runs it: nothing when it cannot be operated.
    void operate(const Control &c, const std::function<void()> &handler);
    // A touch on a key while the keyboard asks for a password, journalled without what it
    // types; false for any other touch.
    bool touchPasswordKey(Control &key, const std::string &name);
    AccessLock *lockAsking();

    void Timer1Timer();
    void RefreshMimic();
    void TimWorkTimer();

    // Runs one handler the way the message loop does: an error it raises is shown in
    // the error box and the station goes on; the control model is brought up to date.
    void dispatch(const std::function<void()> &handler);
    void showState();
    void showError(const std::string &message);
    // Tells the observer what its view of the state does not show.
    void noteEvent(const char *kind, const std::string &text);
    void observe();
    std::string faultsShown() const;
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
    Malfunctions m_malfunctions;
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
    StationObserver *m_observer = nullptr;
    bool m_ended = false;
    bool m_frozen = false;
    std::uint64_t m_handled = 0;
};

} // namespace vantor
