/*
 * Lays out the fixed widgets of the recipe, calibration, oven and manual pages in each panel's
 * pixel coordinates. The file sets only geometry, fonts and fixed colours. Repeated blocks are
 * tables walked by loops: the two weighing boxes, the eight drive rockers, the two gate pairs and
 * the seven oven columns. Adding one of these is therefore one more table row, sized to match its
 * neighbours. The small helpers in the anonymous namespace keep the fonts, segment colour and
 * rocker size uniform across the pages.
 */
#include "pages_layout.h"

#include "instruments/color_button.h"
#include "instruments/data_grid.h"
#include "instruments/led.h"
#include "instruments/push_button.h"
#include "instruments/rocker_3way.h"
#include "instruments/rocker_switch.h"
#include "instruments/seven_segment.h"
#include "layout_kit.h"

namespace vantor::gui {

using namespace instruments;
using namespace layout;

namespace {

// Colour and captions come from the control model; the font is the layout's.
ColorButton *button(QWidget *parent, const char *name, const QRect &geometry, int pixels)
{
    auto *b = place<ColorButton>(parent, name, geometry);
    b->setFont(theme().font(pixels, true));
    return b;
}

SevenSegment *display(QWidget *parent, const char *name, const QRect &geometry, int segmentSize)
{
    auto *d = place<SevenSegment>(parent, name, geometry);
    // Every display uses lime segments with a separation of 2. Only the segment size differs
    // between callers.
    d->setSegmentColor(toQColor(Color::clLime));
    d->setSegmentSize(segmentSize);
    d->setSeparation(2);
    return d;
}

// A word in black bold type centred in its box.
void plainText(QWidget *parent, const QRect &geometry, const char *what, int pixels)
{
    text(parent, geometry, what, theme().font(pixels, true), Label3D::Relief::Flat);
}

// "ВКЛ" or "ОТКР" above a rocker, "ВЫКЛ" or "ЗАКР" below.
RockerSwitch *rocker(QWidget *box, const char *name, int y)
{
    // Every rocker has the same x, width and height; only y varies. For example, a drive box is
    // 255 high with its rocker at 58, so the rocker ends at 203, just above the "ВЫКЛ" text at
    // 206.
    auto *r = place<RockerSwitch>(box, name, {10, y, 73, 145});
    r->setBorderMargin(4);
    r->setBackgroundColor(QColor());
    return r;
}

} // namespace

void buildRecipePage(QWidget *panel6)
{
    auto *grid = place<DataGrid>(panel6, "DBGrid1", {16, 16, 425, 385});
    grid->setFont(theme().font(24));
    grid->setTitle(QStringLiteral("НАИМЕНОВАНИЕ РЕЦЕПТА"));
    grid->setTitleColor(toQColor(Color::clMoneyGreen));
    grid->setColumnWidth(395);
    grid->setRowHeight(30);

    // The three-way rocker spans 112 to 297, between "ВВЕРХ" at 64 to 94 and "ВНИЗ" at 328 to 358.
    place<Rocker3Way>(panel6, "iSwitchRocker3Way1", {472, 112, 97, 185});
    const QFont arrows = theme().font(19, true);
    text(panel6, {472, 64, 97, 30}, "ВВЕРХ", arrows, Label3D::Relief::Raised);
    text(panel6, {472, 328, 97, 30}, "ВНИЗ", arrows, Label3D::Relief::Raised);

    button(panel6, "dxfCB12", {632, 48, 129, 129}, 19);
    button(panel6, "dxfColorButton8", {632, 232, 129, 129}, 19);
    // The right-hand column stacks three 120-pixel buttons with 8-pixel gaps, at 16, 144 and 272.
    // The last is 121 high and ends at 393.
    button(panel6, "dxfCB11", {824, 16, 153, 120}, 19);
    button(panel6, "dxfCB10", {824, 144, 153, 120}, 19);
    button(panel6, "dxfCB9", {824, 272, 153, 121}, 19);
}

void buildCalibrationPage(QWidget *panel7)
{
    const struct
    {
        const char *box;
        const char *title;
        int y;
        const char *button;
        const char *lamp;
    } takes[] = {
        {"dxfGroupBox4", "  НУЛЕВОЙ ВЕС  ", 8, "dxfColorButton5", "iLRWNull"},
        {"dxfGroupBox5", "  ЭТАЛОННЫЙ ВЕС  ", 208, "dxfColorButton6", "iLRWEtal"},
    };
    // The boxes stand 200 pixels apart, at y 8 and 208. Each holds a lamp on the left and a button
    // on the right, in the box's own coordinates.
    for (const auto &t : takes) {
        auto *box = group(panel7, t.box, {16, t.y, 369, 201}, t.title, 32, Title::Centred);
        button(box, t.button, {168, 40, 145, 145}, 35);
        auto *lamp = place<Led>(box, t.lamp, {40, 64, 89, 89});
        lamp->setInactiveColor(toQColor(Color::clDarkGreen));
    }

    auto *reference
        = group(panel7, "dxfGroupBox6", {608, 8, 385, 401}, "  ЭТАЛОННЫЙ ВЕС ", 32, Title::Centred);
    display(reference, "iSSet", {80, 72, 228, 100}, 5);
    button(reference, "dxfColorButton7", {120, 216, 145, 145}, 21);
    // This button sits directly on the panel, at x 424 to 569, between the left boxes (ending at
    // 385) and the reference box (starting at 608).
    button(panel7, "dxfColorButton1", {424, 136, 145, 145}, 19);
}

void buildOvenPage(QWidget *panel8)
{
    // The group box fills the panel less a 3-pixel margin on every side.
    auto *box = group(panel8, "dxfGroupBox3", panel8->rect().adjusted(3, 3, -3, -3),
                      " УСТАНОВКА СКОРОСТЕЙ ТРАНСПОРТЕРА ", 24, Title::Centred);
    // The captions are UTF-8 literals, so they pass through fromUtf8.
    for (const auto &[name, caption, y] :
         {std::tuple{"Panel11", "СКОРОСТЬ %", 40}, std::tuple{"Panel12", "ТЕМПЕРАТУРА °С", 152}}) {
        auto *header = panel(box, name, {8, y, 257, 113}, BevelPanel::Bevel::Raised, 3);
        header->setFont(theme().font(21, true));
        header->setCaption(QString::fromUtf8(caption));
    }

    const char *columns[]
        = {"Panel10", "Panel13", "Panel14", "Panel15", "Panel16", "Panel17", "Panel18"};
    const char *speeds[] = {"70", "80", "90", "100", "110", "120", "130"};
    const char *displays[] = {"iTemp0", "iTemp1", "iTemp2", "iTemp3", "iTemp4", "iTemp5", "iTemp6"};
    const char *buttons[]
        = {"Button2", "Button3", "Button4", "Button5", "Button6", "Button7", "Button8"};
    // The four arrays each hold seven names; the loop count must match them. Column i starts at
    // 264 + 104i and is 105 wide, so neighbours share a one-pixel edge. Column 6 spans 888 to 993.
    for (int i = 0; i < 7; ++i) {
        auto *column
            = panel(box, columns[i], {264 + 104 * i, 40, 105, 329}, BevelPanel::Bevel::Raised, 3);
        plainText(column, {3, 40, 99, 40}, speeds[i], 32);
        display(column, displays[i], {11, 144, 82, 46}, 2);
        auto *change = place<PushButton>(column, buttons[i], {8, 232, 89, 89});
        change->setFont(theme().font(12, true));
    }
}

void buildManualPage(QWidget *panel9)
{
    auto *box = group(panel9, "GroupBox3", panel9->rect().adjusted(3, 3, -3, -3),
                      "   РУЧНОЕ УПРАВЛЕНИЕ   ", 19, Title::Left);

    // The scale box runs from 264 to 689, centred above the drive boxes.
    auto *scale = group(box, "dxfGroupBox2", {264, 16, 425, 121}, "  ВЕСЫ  ", 16, Title::Centred);
    auto *zero = button(scale, "dxfBNull", {32, 24, 105, 73}, 24);
    zero->setTextColor(theme().text());
    display(scale, "iSGH", {168, 23, 234, 82}, 4);

    const struct
    {
        const char *box;
        const char *title;
        QPoint at;
        const char *rocker;
    } drives[] = {
        {"GroupBox4", "ТРАНСП.", {20, 146}, "iSRTR"},
        {"GroupBox5", "1 ПОДГ.Б.", {116, 145}, "iSRB1D"},
        {"GroupBox6", "2 ПОДГ.Б.", {212, 145}, "iSRB2D"},
        {"GroupBox7", "СМЕСИТ.", {308, 145}, "iSRMIX"},
        {"GroupBox8", "1 БУНКЕР", {404, 145}, "iSRB1"},
        {"GroupBox9", "2 БУНКЕР", {500, 145}, "iSRB2"},
        {"GroupBox10", "3 БУНКЕР", {596, 145}, "iSRB3"},
        {"GroupBox11", "4 БУНКЕР", {692, 145}, "iSRB4"},
    };
    // The boxes step 96 pixels apart from x 20 to 692, each 93 wide.
    for (const auto &d : drives) {
        auto *drive = group(box, d.box, {d.at, QSize(93, 255)}, d.title, 13, Title::Left);
        plainText(drive, {0, 34, 93, 22}, "ВКЛ", 13);
        rocker(drive, d.rocker, 58);
        plainText(drive, {0, 206, 93, 22}, "ВЫКЛ", 13);
    }

    const struct
    {
        const char *box;
        const char *title;
        int x;
        const char *open;
        const char *close;
    } gates[] = {
        {"GroupBox13", " ВЕСЫ ", 788, "iSRWO", "iSRWC"},
        {"GroupBox12", " СМЕС. ", 884, "iSRMO", "iSRMC"},
    };
    // The gate boxes at 788 and 884 are 384 high, so the closing rocker at 232 ends at 377, inside
    // the box.
    for (const auto &g : gates) {
        auto *gate = group(box, g.box, {g.x, 16, 93, 384}, g.title, 16, Title::Left);
        plainText(gate, {0, 32, 93, 22}, "ОТКР", 13);
        rocker(gate, g.open, 56);
        plainText(gate, {0, 207, 93, 22}, "ЗАКР", 13);
        rocker(gate, g.close, 232);
    }
}

} // namespace vantor::gui
