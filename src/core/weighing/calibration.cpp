/*
 * Wires the calibration page's buttons and the control page's zero button to handlers that act on
 * the plant's weight counter. The zero and reference captures copy that counter into the settings
 * and light their lamps, and the reference capture also closes the access lock. The reference
 * value is typed on the shared keyboard in its own mode; the keyboard calls back into
 * StoreReferenceValue, which parses and shows it. The zero button sets the plant's tare, but only
 * while no batch runs.
 */
#include "calibration.h"

#include "../keyboard/keyboard.h"
#include "../main_form.h"
#include "../plant/plant.h"
#include "../production/batch_state.h"
#include "../shell/access_lock.h"
#include "../shell/settings.h"

namespace vantor {

Calibration::Calibration(CalibrationControls &controls, Links links, Plant &plant,
                         Settings &settings, const BatchState &batch)
    : m_c(controls)
    , m_links(links)
    , m_plant(plant)
    , m_settings(settings)
    , m_batch(batch)
{
    m_c.dxfColorButton5.onClick = [this] { dxfColorButton5Click(); };
    m_c.dxfColorButton6.onClick = [this] { dxfColorButton6Click(); };
    m_c.dxfColorButton7.onClick = [this] { dxfColorButton7Click(); };
    m_c.dxfBNull.onClick = [this] { dxfBNullClick(); };
    // An entry the keyboard takes in the referenceValue mode, which dxfColorButton7Click requests,
    // ends in StoreReferenceValue.
    m_links.keyboard.registerMode(KeyboardMode::referenceValue,
                                  {[this] { StoreReferenceValue(); }, {}});
}

void Calibration::showReferenceValue()
{
    m_c.iSSet.value = m_settings.ReferenceValue;
}

void Calibration::clearCaptureLamps()
{
    m_c.iLRWNull.active = false;
    m_c.iLRWEtal.active = false;
}

void Calibration::dxfColorButton5Click()
{
    m_settings.ZeroWeight = m_plant.WeightCounter;
    m_c.iLRWNull.active = true;
    // A new zero capture turns the reference lamp off, so the reference shows as done only once it
    // is captured again after this zero.
    m_c.iLRWEtal.active = false;
}

void Calibration::dxfColorButton6Click()
{
    m_settings.ReferenceWeight = m_plant.WeightCounter;
    m_c.iLRWEtal.active = true;
    // One reference capture per password.
    m_links.lock.close();
}

void Calibration::dxfColorButton7Click()
{
    m_links.keyboard.request(KeyboardMode::referenceValue, true, "ВВЕДИТЕ НОВЫЙ ВЕС",
                             m_links.mainWindow);
}

void Calibration::StoreReferenceValue()
{
    isWholeNumber(m_links.keyboard.EnteredText, &m_settings.ReferenceValue);
    // Shows whatever ReferenceValue holds after the parse, so the display always matches the
    // settings.
    showReferenceValue();
}

void Calibration::dxfBNullClick()
{
    // While a batch runs the zero button does nothing; otherwise the current counter becomes the
    // tare.
    if (!m_batch.Running)
        m_plant.Tare = m_plant.WeightCounter;
}

} // namespace vantor
