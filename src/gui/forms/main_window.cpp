#include "main_window.h"

#include <QCloseEvent>

#include "clock_driver.h"
#include "error_box.h"
#include "frames_layout.h"
#include "main_form_layout.h"
#include "station.h"

namespace vantor::gui {

MainWindow::MainWindow(Station &station, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_station(station)
    , m_projection(
          [this](const std::string &name) { touch(name); },
          [this](const Control &c, const std::function<void()> &handler) { click(c, handler); })
{
    setWindowTitle(QStringLiteral("Vantor"));
    m_content = buildMainForm(this);
    setFixedSize(m_content->size());
    move(0, 0);

    m_projection.bindTree(m_station.form().form1, m_content);
    const std::pair<const Window *, QWidget *(*)(QWidget *)> frames[] = {
        {&m_station.editor().form, buildRecipeEditor},
        {&m_station.editor().warning, buildRecipeWarning},
        {&m_station.resumeOffer().form, buildResumeOffer},
        {&m_station.keyboard().form, buildKeyboard},
    };
    for (const auto &[window, build] : frames) {
        QWidget *frame = build(this);
        m_projection.bindTree(*window, frame);
        m_frames.push_back({frame, false});
    }
    // Outside the form's tree, so bound by itself.
    const Control &marker = m_station.form().TrainerPause;
    m_projection.bind(marker,
                      m_content->findChild<QWidget *>(QString::fromStdString(marker.name())));

    m_errorBox = new ErrorBox(this);
    m_station.setErrorBox([this](const std::string &message) {
        m_errorBox->showMessage(QString::fromStdString(message));
    });
    refresh();
}

QList<QWidget *> MainWindow::frames() const
{
    QList<QWidget *> out;
    for (const Frame &f : m_frames)
        out.append(f.widget);
    return out;
}

MainWindow::~MainWindow()
{
    m_station.setErrorBox(nullptr);
}

void MainWindow::touch(const std::string &name)
{
    if (m_clock)
        m_clock->catchUp();
    m_station.touch(name);
    afterEvent();
}

void MainWindow::click(const Control &control, const std::function<void()> &handler)
{
    if (m_clock)
        m_clock->catchUp();
    m_station.click(control, handler);
    afterEvent();
}

std::string MainWindow::malfunction(const std::string &name, bool on, std::int64_t afterMs)
{
    std::string error;
    trainerEvent([&] { error = m_station.malfunction(name, on, afterMs); });
    return error;
}

void MainWindow::clearMalfunctions()
{
    trainerEvent([this] { m_station.clearMalfunctions(); });
}

void MainWindow::freeze()
{
    trainerEvent([this] { m_station.freeze(); });
}

void MainWindow::run()
{
    trainerEvent([this] { m_station.run(); });
}

void MainWindow::jump(std::int64_t ms)
{
    trainerEvent([this, ms] { m_station.jump(ms); });
}

bool MainWindow::setSpeed(int factor)
{
    if (factor < 1 || factor > 100)
        return false;
    if (m_clock)
        m_clock->setSpeed(factor);
    return true;
}

void MainWindow::trainerEvent(const std::function<void()> &action)
{
    if (m_clock)
        m_clock->catchUp();
    action();
    afterEvent();
}

void MainWindow::afterEvent()
{
    refresh();
    if (m_clock)
        m_clock->schedule();
}

void MainWindow::refresh()
{
    if (!m_shownOnce || m_station.revision() != m_shownRevision) {
        m_shownOnce = true;
        m_shownRevision = m_station.revision();
        m_projection.sync();
        raiseNewFrames();
    }
    if (m_station.ended() && !m_endReported) {
        m_endReported = true;
        emit stationEnded();
    }
}

void MainWindow::raiseNewFrames()
{
    for (Frame &f : m_frames) {
        const bool shown = !f.widget->isHidden();
        if (shown && !f.wasShown)
            f.widget->raise();
        f.wasShown = shown;
    }
    // An error stays in front of whatever opened after it.
    if (!m_errorBox->isHidden())
        m_errorBox->raise();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Closed by other means than the OFF button: the shutdown decides, and a shutdown
    // that could not save the settings keeps the station running.
    const bool ended = m_station.ended() || m_station.close();
    refresh();
    if (ended)
        event->accept();
    else
        event->ignore();
}

} // namespace vantor::gui
