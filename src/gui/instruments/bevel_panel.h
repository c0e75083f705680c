#pragma once

#include <QColor>

#include "touch_target.h"

namespace vantor::instruments {

// A plain panel: a colour, an outer and an inner bevel, and a caption, centred unless told
// otherwise.
class BevelPanel : public TouchTarget
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(QColor captionColor READ captionColor WRITE setCaptionColor)
    Q_PROPERTY(Bevel outerBevel READ outerBevel WRITE setOuterBevel)
    Q_PROPERTY(Bevel innerBevel READ innerBevel WRITE setInnerBevel)
    Q_PROPERTY(int bevelWidth READ bevelWidth WRITE setBevelWidth)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)

public:
    enum class Bevel { None, Raised, Lowered };
    Q_ENUM(Bevel)

    explicit BevelPanel(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    QString caption() const { return m_caption; }
    void setCaption(const QString &text);
    QColor captionColor() const { return m_captionColor; }
    void setCaptionColor(const QColor &c);
    Bevel outerBevel() const { return m_outer; }
    void setOuterBevel(Bevel b);
    Bevel innerBevel() const { return m_inner; }
    void setInnerBevel(Bevel b);
    int bevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int px);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);
    // What the bevels leave for the panel's content.
    QRect clientRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changeBevel(Bevel &field, Bevel b);

    QColor m_color;
    QString m_caption;
    QColor m_captionColor;
    Bevel m_outer = Bevel::Raised;
    Bevel m_inner = Bevel::None;
    int m_bevelWidth = 1;
    Qt::Alignment m_alignment = Qt::AlignCenter;
};

} // namespace vantor::instruments
