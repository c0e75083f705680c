/*
 * Switches the start and OFF buttons between the idle and the running look. showsStart and
 * showsStop read the start button's colour back, so that colour is the state other code queries.
 */
#include "run_buttons.h"

#include "../controls.h"

namespace vantor {

void RunButtons::showStartLook()
{
    m_off.enabled = true;
    m_off.color = Color::clNavy;
    m_start.color = Color::clGreen;
    m_start.setCaption("СТАРТ");
}

void RunButtons::showStopLook()
{
    m_off.enabled = false;
    m_off.color = Color::clGray;
    m_start.color = Color::clRed;
    m_start.setCaption("СТОП");
}

bool RunButtons::showsStart() const
{
    return m_start.color == Color::clGreen;
}

bool RunButtons::showsStop() const
{
    return m_start.color == Color::clRed;
}

} // namespace vantor
