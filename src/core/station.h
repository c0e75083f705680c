#pragma once

#include "clock.h"
#include "keyboard/keyboard.h"
#include "main_form.h"
#include "oven/oven_line.h"
#include "plant/manual_control.h"
#include "plant/mimic.h"
#include "plant/plant.h"
#include "production/batch_state.h"
#include "production/resume_offer.h"
#include "production/run_control.h"
#include "production/sequencer.h"
#include "recipes/recipe_browser.h"
#include "recipes/recipe_editor.h"
#include "recipes/recipe_table.h"
#include "shell/access_lock.h"
#include "shell/mode_switches.h"
#include "shell/settings.h"
#include "shell/settings_file.h"
#include "weighing/calibration.h"

#include <functional>
#include <map>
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

    // The program starts: main window constructed, start-up handler, timers enabled.
    void start();
    // The main window is closed: the shutdown handler. False when the settings could
    // not be written; the program then goes on.
    bool close();
    // The shutdown has run; the program ends.
    bool ended() const { return m_ended; }

    void advance(std::int64_t ms) { m_clock.advance(ms); }
    std::int64_t now() const { return m_clock.now(); }

    // A touch on the named control; nothing when it cannot be operated now.
    // False when no control has that name.
    bool touch(const std::string &name);
    // One event of a control (a rocker's up or down click), run as a touch runs it.
    void click(const Control &c, const std::function<void()> &handler);
    Control *control(const std::string &name) const;
    // Every control name `control` knows, in name order.
    std::vector<std::string> controlNames() const;

    const MainForm &form() const { return m_form; }
    const Plant &plant() const { return m_plant; }
    const BatchState &batch() const { return m_batch; }
    const OvenState &oven() const { return m_oven; }
    const Settings &settings() const { return m_settings; }
    const ResumeSnapshot &resumeSnapshot() const { return m_snapshot; }
    const RecipeTable &recipeTable() const { return m_recipes; }
    const Keyboard &keyboard() const { return m_keyboard; }
    const RecipeEditor &editor() const { return m_editor; }
    const ResumeOffer &resumeOffer() const { return m_resume; }

private:
    void FormCreate();
    bool FormClose();
    void applyStoredSettings(const StoredSettings &s);
    StoredSettings collectStoredSettings() const;

    void Timer1Timer();
    void RefreshMimic();
    void TimWorkTimer();

    // Runs one handler the way the message loop does: an error it raises is shown in
    // the error box and the station goes on; the control model is brought up to date.
    void dispatch(const std::function<void()> &handler);
    void showState();
    void showError(const std::string &message);
    void wireMainForm();

    std::string m_workDir;
    VirtualClock m_clock;
    MainForm m_form;
    Plant m_plant{m_form};
    Mimic m_mimic{m_form, m_plant};
    Settings m_settings;
    BatchState m_batch;
    ResumeSnapshot m_snapshot;
    OvenState m_oven;
    RecipeTable m_recipes;
    Sequencer m_sequencer{m_form, m_plant, m_batch, m_settings, m_recipes};
    Timer &m_timer1;
    Timer &m_timWork;
    Keyboard m_keyboard{m_clock, m_form.form1, [this] { return m_editor.EditorOpen; }};
    AccessLock m_recipeLock{m_form.dxfCB12,
                            {&m_form.dxfCB11, &m_form.dxfCB10, &m_form.dxfCB9},
                            m_settings.RecipePassword,
                            m_settings.ServicePassword,
                            m_keyboard,
                            m_form.form1,
                            10,
                            12};
    AccessLock m_calibrationLock{
        m_form.dxfColorButton1,
        {&m_form.dxfColorButton5, &m_form.dxfColorButton6, &m_form.dxfColorButton7},
        m_settings.CalibrationPassword,
        m_settings.ServicePassword,
        m_keyboard,
        m_form.form1,
        19,
        20};
    ModeSwitches m_modes{m_form, m_batch, m_recipes, m_recipeLock, m_calibrationLock};
    OvenLine m_ovenLine{m_form, m_plant, m_settings, m_oven, m_keyboard};
    Calibration m_calibration{m_form, m_plant, m_settings, m_batch, m_keyboard, m_calibrationLock};
    ManualControl m_manual{m_form, m_plant, m_oven};
    RunControl m_runControl{m_form, m_batch, m_sequencer, m_keyboard};
    ResumeOffer m_resume{m_form, m_plant, m_batch, m_snapshot, m_sequencer};
    RecipeEditor m_editor{m_clock, m_recipes, m_keyboard, m_form.form1};
    RecipeBrowser m_browser{m_form, m_batch, m_recipes, m_editor};
    std::map<std::string, Control *> m_controls;
    std::function<void(const std::string &)> m_errorBox;
    bool m_ended = false;
};

} // namespace vantor
