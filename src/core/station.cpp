#include "station.h"

#include <stdexcept>

namespace vantor {

Station::Station(std::string workDir)
    : m_workDir(std::move(workDir))
    , m_recipes(m_workDir + "/Recepts.edb")
    , m_timer1(m_clock.addTimer(500, [this] { dispatch([this] { Timer1Timer(); }); }))
    , m_timWork(m_clock.addTimer(1000, [this] { dispatch([this] { TimWorkTimer(); }); }))
{
    indexControls(m_form.form1, {}, m_controls);
    for (Window *w : {&m_keyboard.form, &m_editor.form, &m_editor.warning, &m_resume.form})
        indexWindow(*w, m_controls);
    wireMainForm();
}

void Station::wireMainForm()
{
    MainForm &f = m_form;
    f.OFFButton.onClick = [this] { close(); };
    f.Button1.onClick = [this] { m_plant.setInput(in::HatchClosed, false); };
    f.Button9.onClick = [this] { m_plant.setInput(in::HatchClosed, true); };
}

void Station::start()
{
    dispatch([this] { FormCreate(); });
}

void Station::FormCreate()
{
    std::vector<std::string> problems;
    const StoredSettings stored = SettingsFile(m_workDir + "/Vantor.ini").load(problems);
    for (const std::string &p : problems)
        showError(p);
    applyStoredSettings(stored);

    for (int i = 0; i < 7; ++i)
        m_form.setPointDisplays[i]->value = m_settings.OvenSetPoints[static_cast<std::size_t>(i)];
    m_form.iSSet.value = m_settings.ReferenceValue;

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

void Station::applyStoredSettings(const StoredSettings &s)
{
    m_settings.OvenSetPoints = s.ovenSetPoints;
    m_settings.ZeroWeight = s.zeroWeight;
    m_settings.ReferenceWeight = s.referenceWeight;
    m_settings.ReferenceValue = s.referenceValue;
    m_settings.Delta = s.delta;
    m_settings.DeltaX = s.deltaX;
    m_settings.CalibrationPassword = s.calibrationPassword;
    m_settings.RecipePassword = s.recipePassword;
    m_settings.ServicePassword = s.servicePassword;

    m_batch.ResumePending = s.running;
    m_batch.MixerLoadedAtExit = s.mixerLoaded;
    m_batch.SavedOutWord = static_cast<std::uint8_t>(s.savedOutWord);
    m_batch.SavedGateWord = static_cast<std::uint8_t>(s.savedGateWord);

    m_snapshot = s.run;
}

StoredSettings Station::collectStoredSettings() const
{
    StoredSettings s;
    s.ovenSetPoints = m_settings.OvenSetPoints;
    s.delta = m_settings.Delta;
    s.deltaX = m_settings.DeltaX;
    s.calibrationPassword = m_settings.CalibrationPassword;
    s.running = m_batch.Running;
    ResumeSnapshot &run = s.run;
    run.recipe = m_batch.SelectedRecipe;
    for (int i = 0; i < 4; ++i)
        run.binWeights[static_cast<std::size_t>(i)] = m_form.binDisplays[i]->value;
    run.mixSeconds = m_form.iSSM.value;
    run.doserStep = m_batch.DoserStep;
    run.doserPhase = m_batch.DoserPhase;
    run.mixerPhase = m_batch.MixerPhase;
    run.inWord = m_plant.ShownInWord;
    run.faultWord = m_plant.ShownFaultWord;
    run.doserText = m_form.Panel21.caption;
    run.mixerText = m_form.Panel22.caption;
    run.doserBatch = m_form.LZW.value;
    run.mixerBatch = m_form.LZM.value;
    s.mixerLoaded = m_batch.MixerLoadedAtExit;
    s.savedOutWord = m_batch.SavedOutWord;
    s.savedGateWord = m_batch.SavedGateWord;
    s.recipePassword = m_settings.RecipePassword;
    return s;
}

bool Station::close()
{
    bool ended = false;
    dispatch([&] { ended = FormClose(); });
    return ended;
}

bool Station::FormClose()
{
    if (m_batch.producing())
        m_sequencer.PauseOutputs();
    m_batch.MixerLoadedAtExit = m_form.iMIX.backGroundColor == Color::clOlive ? 1 : 0;

    const SettingsFile file(m_workDir + "/Vantor.ini");
    if (!file.save(collectStoredSettings())) {
        showError("Unable to write to " + file.path());
        return false;
    }
    m_recipes.close();
    m_timer1.setEnabled(false);
    m_timWork.setEnabled(false);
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
    if (m_batch.FirstTick) {
        m_plant.Tare = m_plant.WeightCounter;
        if (m_batch.ResumePending)
            m_resume.show();
        m_batch.FirstTick = false;
    }
    m_sequencer.faultStop();
    m_ovenLine.RegulateOven();
    m_sequencer.step();
}

bool Station::touch(const std::string &name)
{
    Control *c = control(name);
    if (!c)
        return false;
    click(*c, [c] { c->touch(); });
    return true;
}

void Station::click(const Control &c, const std::function<void()> &handler)
{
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
    try {
        handler();
    } catch (const std::exception &e) {
        showError(e.what());
    }
    showState();
}

void Station::showError(const std::string &message)
{
    if (m_errorBox)
        m_errorBox(message);
}

void Station::showState()
{
    m_form.DBGrid1.rows = m_recipes.isOpen() ? m_recipes.names() : std::vector<std::string>{};
    m_form.DBGrid1.current = m_recipes.isOpen() ? m_recipes.currentIndex() : -1;

    MainForm &f = m_form;
    const BatchState &b = m_batch;
    f.LWork.caption = b.SelectedRecipe;
    f.LZW.value = b.DoserBatch;
    f.LZM.value = b.MixerBatch;
    f.LZCnt.value = b.BatchCount;
    f.Panel21.caption = b.DoserText;
    f.Panel22.caption = b.MixerText;
    for (int i = 0; i < 4; ++i)
        f.binDisplays[i]->value = b.BinWeight[static_cast<std::size_t>(i)];
    f.iSSWG.value = b.ScaleTotal;
    f.iWG.position = b.ScaleTotal;
    f.iSSM.value = b.MixSeconds;
    f.iMIX.backGroundColor = b.MixerHoldsBatch ? Color::clOlive : Color::clSilver;
}

} // namespace vantor
