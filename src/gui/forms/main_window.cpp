/*
 * Runs the station's single window: it builds the main form and the overlay frames and binds each
 * one to a control subtree through the projection. Every touch, click or outside event goes
 * through operate, which catches the clock up, runs the event, then refreshes and re-arms the
 * clock. refresh copies the model onto the widgets only when the station's revision has changed,
 * raises frames that have just appeared, and emits stationEnded once. showStation switches to
 * another station by pairing controls position by position and retargeting the projection.
 */
#include "main_window.h"

#include <QCloseEvent>

#include <unordered_map>

#include "clock_driver.h"
#include "error_box.h"
#include "frames_layout.h"
#include "main_form_layout.h"
#include "station.h"

namespace vantor::gui {

MainWindow::MainWindow(Station &station, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_station(&station)
    , m_projection([this](const std::string &name) { touch(name); },
                   [this](const Control &c, Projection::Event event) { click(c, event); })
{
    setWindowTitle(QStringLiteral("Vantor"));
    m_content = buildMainForm(this);
    setFixedSize(m_content->size());
    move(0, 0);

    // The main form, then the frames over it in the order of boundRoots.
    const std::vector<const Control *> roots = boundRoots(station);
    // roots[0] is the main form and the loop binds roots 1 to 4 to the frames, so builders must
    // stay in the same order as boundRoots.
    m_projection.bindTree(*roots[0], m_content);
    QWidget *(*const builders[])(QWidget *) = {
        buildRecipeEditor,
        buildRecipeWarning,
        buildResumeOffer,
        buildKeyboard,
    };
    for (std::size_t i = 0; i < std::size(builders); ++i) {
        QWidget *frame = builders[i](this);
        m_projection.bindTree(*roots[i + 1], frame);
        m_frames.push_back({frame, false});
    }
    // Outside the form's tree, so bound by itself.
    const Control &marker = *roots.back();
    // The marker is the last root. Its widget is found by object name among all of the content's
    // descendants, so it must be built under the form with the same name as the control.
    m_projection.bind(marker,
                      m_content->findChild<QWidget *>(QString::fromStdString(marker.name())));

    m_errorBox = new ErrorBox(this);
    showErrorsHere();
    refresh();
}

std::vector<const Control *> MainWindow::boundRoots(const Station &station)
{
    return {&station.form().form1,       &station.editor().form,   &station.editor().warning,
            &station.resumeOffer().form, &station.keyboard().form, &station.form().TrainerPause};
}

namespace {

// Pairs every control under `from` with the one in the same place under `to`.
void pairControls(const Control &from, const Control &to,
                  std::unordered_map<const Control *, const Control *> &pairs)
{
    pairs[&from] = &to;
    const auto &a = from.children();
    const auto &b = to.children();
    // Children are paired by index, and any extra children on the longer side are left unpaired.
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        pairControls(*a[i], *b[i], pairs);
}

} // namespace

void MainWindow::showStation(Station &station)
{
    std::unordered_map<const Control *, const Control *> pairs;
    const std::vector<const Control *> from = boundRoots(*m_station);
    const std::vector<const Control *> to = boundRoots(station);
    for (std::size_t i = 0; i < from.size(); ++i)
        pairControls(*from[i], *to[i], pairs);
    m_projection.retarget(pairs);
    // The old station's error callback captures this window, so it is cleared before the old
    // station may be destroyed.
    m_station->setErrorBox(nullptr);
    m_station = &station;
    showErrorsHere();
    // Resetting these flags forces a full sync on the next refresh and lets the new station's end
    // be reported.
    m_shownOnce = false;
    m_endReported = false;
    refresh();
}

void MainWindow::showErrorsHere()
{
    m_station->setErrorBox([this](const std::string &message) {
        m_errorBox->showMessage(QString::fromStdString(message));
    });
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
    m_station->setErrorBox(nullptr);
}

void MainWindow::touch(const std::string &name)
{
    operate([&] { m_station->touch(name); });
}

void MainWindow::click(const Control &control, Projection::Event event)
{
    operate([&] {
        if (event.kind == Projection::Event::Kind::row)
            m_station->rowClick(control.name(), event.row);
        else
            m_station->rockerClick(control.name(), event.kind == Projection::Event::Kind::up);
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
    // The first refresh syncs even when the revision equals the initial zero.
    if (!m_shownOnce || m_station->revision() != m_shownRevision) {
        m_shownOnce = true;
        m_shownRevision = m_station->revision();
        m_projection.sync();
        raiseNewFrames();
    }
    if (m_station->ended() && !m_endReported) {
        m_endReported = true;
        emit stationEnded();
    }
}

void MainWindow::raiseNewFrames()
{
    for (Frame &f : m_frames) {
        const bool shown = !f.widget->isHidden();
        // A frame is raised only when it changes from hidden to shown, so a frame that is already
        // open keeps its place behind frames opened later.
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
    const bool ended = m_station->ended() || m_station->close();
    refresh();
    if (ended)
        event->accept();
    else
        event->ignore();
}

} // namespace vantor::gui
