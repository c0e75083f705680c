#pragma once

#include "captioned.h"

namespace vantor::instruments {

// A classic push button: a coloured face with a raised bevel that sinks while it is held,
// and a caption that may run over several lines.
class PushButton : public Captioned
{
    Q_OBJECT

public:
    explicit PushButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vantor::instruments
