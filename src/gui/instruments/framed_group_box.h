#pragma once

#include "captioned.h"

namespace vantor::instruments {

// A group box with an etched frame and a title on its top edge, centred or at the left as
// the alignment says, optionally with a drop shadow.
class FramedGroupBox : public Captioned
{
    Q_OBJECT
    Q_PROPERTY(bool titleShadow READ titleShadow WRITE setTitleShadow)

public:
    explicit FramedGroupBox(QWidget *parent = nullptr);

    bool titleShadow() const { return m_titleShadow; }
    void setTitleShadow(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_titleShadow = false;
};

} // namespace vantor::instruments
