#pragma once

#include "bevel_panel.h"

namespace vantor::instruments {

// A panel that shows text being typed: what does not fit is drawn smaller, down to
// `minimumPixelSize`, and beyond that the text slides left, so that the end of the text
// stays in view as in any text field.
class EntryField : public BevelPanel
{
    Q_OBJECT
    Q_PROPERTY(int minimumPixelSize READ minimumPixelSize WRITE setMinimumPixelSize)

public:
    explicit EntryField(QWidget *parent = nullptr);

    int minimumPixelSize() const { return m_minimumPixelSize; }
    void setMinimumPixelSize(int px);

protected:
    void paintCaption(QPainter &p, const QRect &inside) const override;

private:
    int m_minimumPixelSize = 1;
};

} // namespace vantor::instruments
