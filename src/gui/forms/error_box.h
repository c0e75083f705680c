#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace vantor::gui {

// The station's error box. It is a frame inside the station's one window, never a window
// of its own, so it looks the same with or without a window manager. It covers the whole
// window while it shows and takes every touch, as a modal box would; OK dismisses the
// oldest message and shows the next. A message's first line says what happened; what
// follows it (the full path of the file concerned) shows smaller beneath it.
class ErrorBox : public QWidget
{
    Q_OBJECT

public:
    explicit ErrorBox(QWidget *parent);

    void showMessage(const QString &message);
    // Messages not dismissed yet, oldest first.
    QStringList pending() const { return m_pending; }
    void dismiss();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showOldest();
    void placeFrame();

    QStringList m_pending;
    QWidget *m_frame;
    QLabel *m_text;
    QLabel *m_detail;
    QPushButton *m_ok;
};

} // namespace vantor::gui
