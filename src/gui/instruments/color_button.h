#pragma once

#include <QStringList>

#include "push_button.h"

namespace vantor::instruments {

// The big coloured push button of the panel: white text by default, and its caption
// handled as a list of lines, the way the station clears and adds them.
class ColorButton : public PushButton
{
    Q_OBJECT
    Q_PROPERTY(QStringList lines READ lines WRITE setLines)

public:
    explicit ColorButton(QWidget *parent = nullptr);

    QStringList lines() const;
    void setLines(const QStringList &lines);
};

} // namespace vantor::instruments
