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
    , m_projection([this](const std::string &name) { touch(name); },
                   [this](const Control &c, Projection::Event event) { click(c, event); })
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
    operate([&] { m_station.touch(name); });
}

void MainWindow::click(const Control &control, Projection::Event event)
{
    operate([&] {
        if (event.kind == Projection::Event::Kind::row)
            m_station.rowClick(control.name(), event.row);
        else
            m_station.rockerClick(control.name(), event.kind == Projection::Event::Kind::up);
    });
}

void MainWindow::operate(const std::function<void()> &event)
{
    if (m_clock)
        m_clock->catchUp();
    event();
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
        emit refreshed();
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
