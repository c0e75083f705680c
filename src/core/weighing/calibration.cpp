#include "calibration.h"

#include "../keyboard/keyboard.h"
#include "../main_form.h"
#include "../plant/plant.h"
#include "../production/batch_state.h"
#include "../shell/access_lock.h"
#include "../shell/settings.h"

namespace vantor {

namespace {
constexpr int ReferenceValueMode = 9;
}

Calibration::Calibration(MainForm &form, Plant &plant, Settings &settings, const BatchState &batch,
                         Keyboard &keyboard, AccessLock &lock)
    : m_form(form)
    , m_plant(plant)
    , m_settings(settings)
    , m_batch(batch)
    , m_keyboard(keyboard)
    , m_lock(lock)
{
    form.dxfColorButton5.onClick = [this] { dxfColorButton5Click(); };
    form.dxfColorButton6.onClick = [this] { dxfColorButton6Click(); };
    form.dxfColorButton7.onClick = [this] { dxfColorButton7Click(); };
    form.dxfBNull.onClick = [this] { dxfBNullClick(); };
    keyboard.registerMode(ReferenceValueMode, {[this] { StoreReferenceValue(); }, {}});
}

void Calibration::dxfColorButton5Click()
{
    m_settings.ZeroWeight = m_plant.WeightCounter;
    m_form.iLRWNull.active = true;
    m_form.iLRWEtal.active = false;
}

void Calibration::dxfColorButton6Click()
{
    m_settings.ReferenceWeight = m_plant.WeightCounter;
    m_form.iLRWEtal.active = true;
    // One reference capture per password.
    m_lock.close();
}

void Calibration::dxfColorButton7Click()
{
    m_form.form1.enabled = false;
    m_keyboard.request(ReferenceValueMode, true, "ВВЕДИТЕ НОВЫЙ ВЕС");
}

void Calibration::StoreReferenceValue()
{
    isWholeNumber(m_keyboard.EnteredText, &m_settings.ReferenceValue);
    m_form.iSSet.value = m_settings.ReferenceValue;
}

void Calibration::dxfBNullClick()
{
    if (!m_batch.Running)
        m_plant.Tare = m_plant.WeightCounter;
}

} // namespace vantor
