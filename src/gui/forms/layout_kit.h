#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

#include "colors.h"
#include "instruments/bevel_panel.h"
#include "instruments/framed_group_box.h"
#include "instruments/label_3d.h"
#include "instruments/theme.h"

namespace vantor::gui::layout {

// Fonts come from the instruments' theme. Colours are the station's own,
// toQColor(Color::clTeal), so that a misspelt one does not compile.
inline const instruments::Theme &theme()
{
    return instruments::Theme::standard();
}

// A new widget of class W under `parent`, named after its control and at its layout place.
template <class W> W *place(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

instruments::BevelPanel *panel(QWidget *parent, const char *name, const QRect &geometry,
                               instruments::BevelPanel::Bevel outer, int bevelWidth);

// A titled frame around controls. The layout's plain group boxes carry their title at the
// left, its framed group boxes centred on the top edge.
enum class Title { Left, Centred };
instruments::FramedGroupBox *group(QWidget *parent, const char *name, const QRect &geometry,
                                   const char *title, int pixels, Title at);

// A text of the layout itself, not of any control: only looks, no name.
instruments::Label3D *text(QWidget *parent, const QRect &geometry, const char *caption,
                           const QFont &font, instruments::Label3D::Relief relief);

} // namespace vantor::gui::layout
