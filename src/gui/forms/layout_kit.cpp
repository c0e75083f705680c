/*
 * Small builders that create instrument widgets under a parent at a fixed rectangle and apply
 * their looks. panel and group go through place, so their widgets carry an object name, while text
 * leaves its label unnamed.
 */
#include "layout_kit.h"

namespace vantor::gui::layout {

using instruments::BevelPanel;
using instruments::FramedGroupBox;
using instruments::Label3D;

BevelPanel *panel(QWidget *parent, const char *name, const QRect &geometry, BevelPanel::Bevel outer,
                  int bevelWidth)
{
    auto *p = place<BevelPanel>(parent, name, geometry);
    p->setOuterBevel(outer);
    p->setBevelWidth(bevelWidth);
    return p;
}

FramedGroupBox *group(QWidget *parent, const char *name, const QRect &geometry, const char *title,
                      int pixels, Title at)
{
    auto *box = place<FramedGroupBox>(parent, name, geometry);
    box->setFont(theme().font(pixels, true));
    box->setCaption(QString::fromUtf8(title));
    // Only Title::Centred centres the caption; every other value aligns it left.
    box->setAlignment(at == Title::Centred ? Qt::AlignHCenter : Qt::AlignLeft);
    return box;
}

Label3D *text(QWidget *parent, const QRect &geometry, const char *caption, const QFont &font,
              Label3D::Relief relief)
{
    auto *label = new Label3D(parent);
    label->setGeometry(geometry);
    label->setCaption(QString::fromUtf8(caption));
    label->setFont(font);
    label->setRelief(relief);
    return label;
}

} // namespace vantor::gui::layout
