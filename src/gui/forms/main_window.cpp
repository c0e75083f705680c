#include "main_window.h"

#include <QCloseEvent>

#include "error_box.h"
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

    m_errorBox = new ErrorBox(this);
    m_station.setErrorBox([this](const std::string &message) {
        m_errorBox->showMessage(QString::fromStdString(message));
    });

    m_projection.bindTree(m_station.form().form1, m_content);
    refresh();
}

MainWindow::~MainWindow()
{
    m_station.setErrorBox(nullptr);
}

void MainWindow::touch(const std::string &name)
{
    m_station.touch(name);
    refresh();
}

void MainWindow::click(const Control &control, const std::function<void()> &handler)
{
    m_station.click(control, handler);
    refresh();
}

void MainWindow::refresh()
{
    m_projection.sync();
    if (m_station.ended() && !m_endReported) {
        m_endReported = true;
        emit stationEnded();
    }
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
