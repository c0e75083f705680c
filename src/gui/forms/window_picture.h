#pragma once

#include <QByteArray>

class QWidget;

namespace vantor::gui {

// The window as its user sees it, frames in it (the keyboard, the error box) included, as
// PNG: the trainee's screen for the trainer's console.
QByteArray windowPicture(QWidget &window);

} // namespace vantor::gui
