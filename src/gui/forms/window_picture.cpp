#include "window_picture.h"

#include <QBuffer>
#include <QPixmap>
#include <QWidget>

namespace vantor::gui {

QByteArray windowPicture(QWidget &window)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A fast compression: the picture is sent at once and thrown away.
    window.grab().save(&buffer, "PNG", 80);
    return png;
}

} // namespace vantor::gui
