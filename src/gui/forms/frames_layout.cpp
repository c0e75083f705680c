/*
 * Builds four hidden frames of the station's window: the keyboard, the recipe editor, the recipe
 * warning and the resume offer. Each is a raised bevel panel placed at the window's top left,
 * holding child widgets at fixed pixel geometry under the object names given here. The helpers
 * frame, flatLabel, button and key wrap the layout kit's place with the font and the station
 * colour, turned into RGB through toQColor. Each builder returns its frame, still hidden.
 */
#include "frames_layout.h"

#include "instruments/color_button.h"
#include "instruments/entry_field.h"
#include "instruments/gradient_panel.h"
#include "instruments/push_button.h"
#include "instruments/seven_segment.h"
#include "instruments/switch_led.h"
#include "layout_kit.h"

namespace vantor::gui {

using namespace instruments;
using namespace layout;

namespace {

BevelPanel *frame(QWidget *window, const char *name, const QSize &size, Color color, int bevelWidth)
{
    // Every frame starts at the origin with the size given and stays hidden until shown.
    auto *f = panel(window, name, QRect(QPoint(0, 0), size), BevelPanel::Bevel::Raised, bevelWidth);
    f->setColor(toQColor(color));
    f->hide();
    return f;
}

Label3D *flatLabel(QWidget *parent, const char *name, const QRect &geometry, const QFont &font,
                   Color color)
{
    auto *label = place<Label3D>(parent, name, geometry);
    label->setFont(font);
    label->setRelief(Label3D::Relief::Flat);
    label->setTextColor(toQColor(color));
    return label;
}

ColorButton *button(QWidget *parent, const char *name, const QRect &geometry, const QFont &font,
                    Color textColor)
{
    auto *b = place<ColorButton>(parent, name, geometry);
    b->setFont(font);
    b->setTextColor(toQColor(textColor));
    return b;
}

void key(QWidget *keyboard, int number, const QRect &geometry, const QFont &font)
{
    // A key's name is "Button" plus its number, so number 11 gives Button11; the number is the
    // key's name, not its place.
    const QByteArray name = "Button" + QByteArray::number(number);
    place<PushButton>(keyboard, name.constData(), geometry)->setFont(font);
}

// Three rows of letters in ЙЦУКЕН order, the digit block on the right, and the command keys.
void buildKeys(QWidget *keyboard)
{
    const QFont letter = theme().font(27);
    const QSize square(49, 49);
    // First row: keys 11 to 22, each 56 px on (a 49 px square plus a 7 px gap), from x 72 at y 48;
    // number 23 is left out of the row and placed on its own below.
    for (int i = 0; i < 12; ++i)
        key(keyboard, 11 + i, {QPoint(72 + 56 * i, 48), square}, letter);
    // Second row: keys 24 to 34, starting 24 px further right, at x 96, one row lower at y 104.
    for (int i = 0; i < 11; ++i)
        key(keyboard, 24 + i, {QPoint(96 + 56 * i, 104), square}, letter);
    // Third row: keys 35 to 45, back at x 72 and at y 160.
    for (int i = 0; i < 11; ++i)
        key(keyboard, 35 + i, {QPoint(72 + 56 * i, 160), square}, letter);

    // Digits 1 to 9 bottom up like a telephone turned over: 7 8 9 on top.
    for (int digit = 1; digit <= 9; ++digit) {
        const int column = (digit - 1) % 3;
        // Digit 7 gives column 0 and row 0, the top left; digit 5 gives column 1 and row 1, at
        // (904, 104); digit 1 gives row 2, at y 160.
        const int row = 2 - (digit - 1) / 3;
        key(keyboard, digit, {QPoint(848 + 56 * column, 48 + 56 * row), square}, letter);
    }
    // Key 10 sits under the middle digit column, at x 904, one row below the bottom row of digits.
    key(keyboard, 10, {QPoint(904, 216), square}, letter);

    // Four keys with sizes of their own: 52 at the far left, 23 and 51 between the letters and the
    // digits, and 50 wide under the letter rows; 52 and 23 use bold fonts.
    key(keyboard, 52, {8, 48, 57, 57}, theme().font(16, true));
    key(keyboard, 23, {744, 48, 81, 49}, theme().font(27, true));
    key(keyboard, 51, {744, 112, 81, 81}, letter);
    key(keyboard, 50, {200, 216, 409, 49}, letter);
}

} // namespace

QWidget *buildKeyboard(QWidget *window)
{
    // A 1016 by 273 teal frame with a 1 px bevel.
    auto *keyboard = frame(window, "Form2", {1016, 273}, Color::clTeal, 1);

    // The prompt ends just left of the entry field, however long it is.
    auto *prompt
        = flatLabel(keyboard, "Label1", {8, 8, 409, 28}, theme().font(19, true), Color::clWhite);
    // The label spans x 8 to 417 and the field starts at 424, so the right edge leaves a 7 px gap.
    prompt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *entry = place<EntryField>(keyboard, "Edit1", {424, 8, 289, 28});
    entry->setOuterBevel(BevelPanel::Bevel::Lowered);
    entry->setBevelWidth(2);
    entry->setColor(toQColor(Color::clWhite));
    entry->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont upper = theme().font(16, true);
    // All-uppercase capitalization changes only how the text is drawn: whatever is typed shows in
    // capitals.
    upper.setCapitalization(QFont::AllUppercase);
    entry->setFont(upper);
    // Small enough that a name of the longest length shows whole even in the widest letters;
    // anything longer slides.
    entry->setMinimumPixelSize(12);

    buildKeys(keyboard);
    return keyboard;
}

QWidget *buildRecipeEditor(QWidget *window)
{
    // The frame has no bevel of its own; Panel1 fills it and draws a 3 px raised bevel.
    auto *editor = frame(window, "Form3", {565, 416}, Color::clSilver, 0);
    auto *panel1 = panel(editor, "Panel1", editor->rect(), BevelPanel::Bevel::Raised, 3);

    flatLabel(panel1, "Label2", {104, 8, 300, 24}, theme().font(19, true), Color::clBlack)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *nameBox = panel(panel1, "Panel2", {24, 32, 409, 49}, BevelPanel::Bevel::Lowered, 2);
    // Lowered both outside and inside, so the name box looks sunk twice.
    nameBox->setInnerBevel(BevelPanel::Bevel::Lowered);
    // The name as typed: a long one in wide letters shrinks to fit, as on the keyboard.
    auto *name = place<EntryField>(nameBox, "Label1", {8, 8, 393, 33});
    name->setOuterBevel(BevelPanel::Bevel::None);
    name->setColor(toQColor(Color::clBlack));
    name->setTextColor(toQColor(Color::clLime));
    name->setFont(theme().font(27, true));
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The editor's name may shrink only to 18 px, the keyboard's entry down to 12.
    name->setMinimumPixelSize(18);

    // One row per group box: each gets a switch lamp, and unless value is nullptr a seven-segment
    // display at valueAt. Four narrow boxes stand 104 px apart from x 24, the add box beside them,
    // and two wide boxes below at y 270.
    const struct
    {
        const char *box;
        QRect place;
        const char *toggle;
        const char *value; // nullptr: the switch alone
        QPoint valueAt;
    } entries[] = {
        {"dxfGroupBox1", {24, 86, 97, 177}, "iB1", "iSSB1", {8, 120}},
        {"dxfGroupBox2", {128, 86, 97, 177}, "iB2", "iSSB2", {8, 120}},
        {"dxfGroupBox3", {232, 86, 97, 177}, "iB3", "iSSB3", {8, 120}},
        {"dxfGroupBox4", {336, 86, 97, 177}, "iB4", "iSSB4", {8, 120}},
        {"dxfGroupBox5", {440, 86, 97, 115}, "iADD", nullptr, {}},
        {"dxfGroupBox6", {24, 270, 201, 115}, "iMIX", "iSSMIX", {104, 40}},
        {"dxfGroupBox7", {232, 270, 201, 115}, "iUNLD", "iSSUNLD", {104, 40}},
    };
    for (const auto &e : entries) {
        auto *box = group(panel1, e.box, e.place, nullptr, 12, Title::Centred);
        auto *toggle = place<SwitchLed>(box, e.toggle, {8, 24, 81, 81});
        toggle->setActiveColor(toQColor(Color::clLime));
        // dxfGroupBox5 has no value, so it holds its switch alone.
        if (!e.value)
            continue;
        // In the tall boxes (8, 120) puts the display under the switch, which ends at y 105; in
        // the wide ones (104, 40) puts it to the right of the switch, which ends at x 89.
        place<SevenSegment>(box, e.value, {e.valueAt, QSize(82, 46)})
            ->setSegmentColor(toQColor(Color::clLime));
    }

    // The two buttons share the right-hand column at x 440 with group box 5, which ends at y 201;
    // they sit at y 208 and y 312.
    button(panel1, "dxfColorButton2", {440, 208, 113, 89}, theme().font(13, true), Color::clYellow);
    button(panel1, "dxfColorButton1", {440, 312, 113, 89}, theme().font(13, true), Color::clYellow);
    return editor;
}

QWidget *buildRecipeWarning(QWidget *window)
{
    // A window with a single border and a title bar around a red client area.
    const QSize client(542, 371);
    constexpr int border = 3;
    constexpr int titleHeight = 19;
    // Client 542 by 371 plus a 3 px border on each side and a 19 px title: the frame is 548 by
    // 396.
    auto *warning = frame(window, "Form4", client + QSize(2 * border, 2 * border + titleHeight),
                          Color::clSilver, 2);
    auto *titleBar = new GradientPanel(warning);
    // The bar is 18 px high, ending at y 21, one pixel above the client area, which starts at
    // border plus titleHeight, 22.
    titleBar->setGeometry(border, border, client.width(), titleHeight - 1);
    titleBar->setOrientation(Qt::Horizontal);
    titleBar->setStartColor(toQColor(Color::clNavy));
    titleBar->setEndColor(toQColor(Color::clSkyBlue));
    titleBar->setOutlined(false);
    auto *title = text(titleBar, titleBar->rect(), "        ПРЕДУПРЕЖДЕНИЕ !",
                       theme().font(12, true), Label3D::Relief::Flat);
    title->setTextColor(toQColor(Color::clWhite));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *area = new BevelPanel(warning);
    area->setGeometry({QPoint(border, border + titleHeight), client});
    // No outer bevel, so the red area runs flush to the title bar and the border.
    area->setOuterBevel(BevelPanel::Bevel::None);
    area->setColor(toQColor(Color::clRed));
    const QFont line = theme().font(30, true);
    flatLabel(area, "Label1", {16, 40, 518, 37}, line, Color::clWhite);
    flatLabel(area, "Label2", {32, 104, 480, 37}, line, Color::clWhite);
    // One large button with a 59 px bold font fills most of the area's lower part.
    button(area, "dxfColorButton1", {200, 192, 153, 145}, theme().font(59, true), Color::clBlack);
    return warning;
}

QWidget *buildResumeOffer(QWidget *window)
{
    // A 581 by 378 frame whose Panel1 fills it with a 5 px raised bevel.
    auto *offer = frame(window, "Form5", {581, 378}, Color::clSilver, 0);
    auto *panel1 = panel(offer, "Panel1", offer->rect(), BevelPanel::Bevel::Raised, 5);

    // Three shadowed labels: the first two in 32 px black on a gray shadow, LName larger at 37 px
    // in maroon on a yellow shadow.
    const struct
    {
        const char *name;
        QRect place;
        int pixels;
        Color color;
        Color shadow;
    } lines[] = {
        {"dxfLabel1", {56, 8, 473, 57}, 32, Color::clBlack, Color::clGray},
        {"dxfLabel2", {32, 56, 521, 57}, 32, Color::clBlack, Color::clGray},
        {"LName", {40, 104, 513, 57}, 37, Color::clMaroon, Color::clYellow},
    };
    for (const auto &l : lines) {
        auto *label = place<Label3D>(panel1, l.name, l.place);
        label->setFont(theme().font(l.pixels, true));
        label->setRelief(Label3D::Relief::Shadow);
        label->setTextColor(toQColor(l.color));
        label->setShadowColor(toQColor(l.shadow));
    }

    const QFont choice = theme().font(32, true);
    // Two equal 265 by 185 buttons side by side, at x 16 and x 296, in the same 32 px bold font.
    button(panel1, "dxfColorButton1", {16, 176, 265, 185}, choice, Color::clYellow);
    button(panel1, "dxfColorButton2", {296, 176, 265, 185}, choice, Color::clYellow);
    return offer;
}

} // namespace vantor::gui
