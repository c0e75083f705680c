#pragma once

#include "captioned.h"

class QPainter;

namespace vantor::instruments {

// A plain panel: a colour, an outer and an inner bevel, and a caption.
class BevelPanel : public Captioned
{
    Q_OBJECT
    Q_PROPERTY(Bevel outerBevel READ outerBevel WRITE setOuterBevel)
    Q_PROPERTY(Bevel innerBevel READ innerBevel WRITE setInnerBevel)
    Q_PROPERTY(int bevelWidth READ bevelWidth WRITE setBevelWidth)

public:
    enum class Bevel { None, Raised, Lowered };
    Q_ENUM(Bevel)

    explicit BevelPanel(QWidget *parent = nullptr);

    Bevel outerBevel() const { return m_outer; }
    void setOuterBevel(Bevel b);
    Bevel innerBevel() const { return m_inner; }
    void setInnerBevel(Bevel b);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int px);
    // What the bevels leave for the panel's content.
    QRect clientRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The caption inside the bevels, `inside` already clear of them by a little air.
    virtual void paintCaption(QPainter &p, const QRect &inside) const;

private:
    void changeBevel(Bevel &field, Bevel b);

    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    int m_bevelWidth = 1;
};

} // namespace vantor::instruments
