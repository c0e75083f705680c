/*
 * Returns the cached PNG, rendering afresh only when none exists, the timer was never started, or
 * the interval has passed.
 */
#include "panel_picture.h"

namespace vantor::console {

QByteArray PanelPicture::current()
{
    if (!m_render)
        return {};
    if (m_last.isEmpty() || !m_sinceLast.isValid() || m_sinceLast.elapsed() >= m_intervalMs) {
        m_last = m_render();
        m_sinceLast.start();
        ++m_renderings;
    }
    return m_last;
}

} // namespace vantor::console
