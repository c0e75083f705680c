#pragma once

#include <QWidget>

#include <string>

#include "projection.h"

namespace vantor {
class Control;
class Station;
} // namespace vantor

namespace vantor::gui {

class ErrorBox;

// The station's one top-level window: frameless, always on top, 1016 x 760 at the
// top-left corner. It holds the main form's content and, above it, the frames that
// appear over the form (the error box now; the keyboard, recipe editor, warning and resume
// windows later, each bound to its own root control the same way).
class MainWindow : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindow(Station &station, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Copies the control model onto the widgets. Called after every event.
    void refresh();

    ErrorBox *errorBox() const { return m_errorBox; }
    QWidget *content() const { return m_content; }
    const Projection &projection() const { return m_projection; }

signals:
    // The shutdown has run: the program should end.
    void stationEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void touch(const std::string &name);
    void click(const Control &control, const std::function<void()> &handler);

    Station &m_station;
    Projection m_projection;
    QWidget *m_content;
    ErrorBox *m_errorBox;
    bool m_endReported = false;
};

} // namespace vantor::gui
