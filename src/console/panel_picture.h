#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <cstdint>
#include <functional>

namespace vantor::console {

// The trainee's screen as the console shows it: a PNG of the panel's window, rendered by
// the station only when a page asks for it, and at most once per `interval` however many
// pages ask; between renderings every page gets the last one.
class PanelPicture
{
public:
    using Render = std::function<QByteArray()>;

    explicit PanelPicture(int intervalMs = 500)
        : m_intervalMs(intervalMs)
    {
    }

    // How the window is rendered; without it there is no picture.
    void setRender(Render render) { m_render = std::move(render); }
    bool available() const { return static_cast<bool>(m_render); }
    // The picture as it stands now, rendered again if the last one is older than the
    // interval; empty when there is no picture.
    QByteArray current();
    // Renderings so far: what the picture has cost the panel.
    std::uint64_t renderings() const { return m_renderings; }

private:
    int m_intervalMs;
    Render m_render;
    QByteArray m_last;
    QElapsedTimer m_sinceLast;
    std::uint64_t m_renderings = 0;
};

} // namespace vantor::console
