/*
 * Fills the mimic page with the plant diagram: gradient surfaces for bunkers, bins, hoppers and
 * the oven, with lamps, seven-segment displays, feeder pipes, a level bar, a motor and captions
 * placed on them at absolute coordinates. buildMimic calls the four section builders in order.
 * Within each section, a surface is created before what sits on it, because later siblings paint
 * over earlier ones. Controls built through place get object names, while surfaces and captions
 * stay unnamed.
 */
#include "pages_layout.h"

#include "instruments/gradient_panel.h"
#include "instruments/led.h"
#include "instruments/led_bar.h"
#include "instruments/motor.h"
#include "instruments/pipe.h"
#include "instruments/push_button.h"
#include "instruments/seven_segment.h"
#include "layout_kit.h"

namespace vantor::gui {

using namespace instruments;
using namespace layout;

namespace {

// The plant's own surfaces: bunkers, bins, hoppers, the oven. Built before the lamps and
// displays that sit on them, so that those stay on top.
void surface(QWidget *mimic, const QRect &geometry, Color from, Color to)
{
    // Created with new and given no object name, so a surface contributes only looks and cannot be
    // found by name.
    auto *g = new GradientPanel(mimic);
    g->setGeometry(geometry);
    g->setStartColor(toQColor(from));
    g->setEndColor(toQColor(to));
}

// White bold lettering with a maroon shadow, the mimic's captions.
void caption(QWidget *mimic, const QRect &geometry, const char *what, int pixels = 13)
{
    // The default 13-pixel size applies unless the caller passes another, as the heap letters do
    // with 21.
    auto *label = text(mimic, geometry, what, theme().font(pixels, true), Label3D::Relief::Shadow);
    label->setTextColor(toQColor(Color::clWhite));
    label->setShadowColor(toQColor(Color::clMaroon));
}

Led *lamp(QWidget *mimic, const char *name, const QRect &geometry, Led::Shape shape)
{
    auto *led = place<Led>(mimic, name, geometry);
    led->setShape(shape);
    return led;
}

SevenSegment *display(QWidget *parent, const char *name, const QRect &geometry, Color color)
{
    auto *d = place<SevenSegment>(parent, name, geometry);
    d->setSegmentColor(toQColor(color));
    return d;
}

// A feeder pipe: red triangles that show only while it runs.
void feeder(QWidget *mimic, const char *name, const QRect &geometry, Pipe::Direction direction)
{
    auto *pipe = place<Pipe>(mimic, name, geometry);
    pipe->setMarkShape(Pipe::MarkShape::Triangle);
    pipe->setMarkSize(12);
    pipe->setFlowColor(toQColor(Color::clRed));
    // Marks step every 100 ms, twice as often as the conveyor's 200 ms.
    pipe->setFlowIntervalMs(100);
    pipe->setDirection(direction);
}

// Sand heap, conveyor and oven on the left of the plant.
void buildOvenLine(QWidget *mimic)
{
    surface(mimic, {8, 72, 72, 161}, Color::clYellow, Color::clOlive);
    // Five captions are stacked one per 31-pixel row, starting at y 76, 107, 138, 169 and 200. The
    // last ends at 231, inside the surface's bottom edge at 72 + 161 = 233.
    const char *heap[] = {"П", "Е", "С", "О", "К"};
    for (int i = 0; i < 5; ++i)
        caption(mimic, {8, 76 + 31 * i, 72, 31}, heap[i], 21);

    auto *conveyor = place<Pipe>(mimic, "iTRN", {80, 136, 89, 25});
    conveyor->setMarkShape(Pipe::MarkShape::Circle);
    conveyor->setMarkSize(20);
    conveyor->setFlowColor(toQColor(Color::clOlive));
    conveyor->setFlowIntervalMs(200);
    // Unlike the feeders, the conveyor keeps its marks visible while stopped.
    conveyor->setMarksWhenOff(true);
    caption(mimic, {92, 80, 60, 22}, "V %", 16);
    display(mimic, "iSSV", {96, 104, 52, 28}, Color::clLime);

    lamp(mimic, "iLAOK", {184, 16, 41, 41}, Led::Shape::Round);
    caption(mimic, {232, 26, 90, 22}, "ВОЗДУХ", 16);

    surface(mimic, {168, 120, 137, 57}, Color::clSkyBlue, Color::clNavy);
    caption(mimic, {168, 120, 137, 57}, "ПЕЧЬ", 27);
    surface(mimic, {304, 112, 78, 73}, Color::clSkyBlue, Color::clNavy);
    caption(mimic, {304, 114, 78, 30}, "Т °С", 16);
    display(mimic, "iSST", {317, 149, 52, 28}, Color::clLime);
}

// Pre-bunkers, bins and the feeders between them and into the scale hopper.
void buildBins(QWidget *mimic)
{
    surface(mimic, {378, 58, 46, 88}, Color::clYellow, Color::clOlive);
    surface(mimic, {378, 148, 46, 88}, Color::clWhite, Color::clOlive);
    surface(mimic, {522, 58, 46, 88}, Color::clYellow, Color::clOlive);
    surface(mimic, {522, 148, 46, 88}, Color::clWhite, Color::clOlive);
    surface(mimic, {882, 58, 46, 88}, Color::clWhite, Color::clGreen);
    surface(mimic, {882, 148, 46, 88}, Color::clWhite, Color::clNavy);

    const struct
    {
        const char *name;
        QPoint at;
    } binLamps[] = {
        {"iL1DH", {386, 66}}, {"iL1DL", {386, 112}}, {"iL2DH", {386, 154}}, {"iL2DL", {386, 200}},
        {"iL1H", {530, 66}},  {"iL1L", {530, 112}},  {"iL2H", {530, 154}},  {"iL2L", {530, 200}},
        {"iL3L", {890, 112}}, {"iL4L", {890, 200}},
    };
    // Each lamp is a 30 x 30 square at its listed top-left corner. The first four sit at x 386 on
    // the left bins and the next four at x 530 on the middle bins, while the right bins get one
    // lamp each at x 890.
    for (const auto &l : binLamps)
        lamp(mimic, l.name, {l.at, QSize(30, 30)}, Led::Shape::Round);

    caption(mimic, {482, 62, 38, 24}, "№1", 16);
    caption(mimic, {482, 150, 38, 24}, "№2", 16);
    caption(mimic, {930, 62, 38, 24}, "№3", 16);
    caption(mimic, {930, 150, 38, 24}, "№4", 16);

    feeder(mimic, "iP1D", {432, 96, 81, 25}, Pipe::Direction::LeftToRight);
    feeder(mimic, "iP2D", {432, 184, 81, 25}, Pipe::Direction::LeftToRight);
    feeder(mimic, "iP1", {576, 96, 121, 25}, Pipe::Direction::LeftToRight);
    feeder(mimic, "iP2", {576, 184, 121, 25}, Pipe::Direction::LeftToRight);
    // iP1 and iP2 end at 576 + 121 = 697 and iP3 and iP4 start at 760, so they meet the scale
    // hopper surface, which spans x 696 to 761, from both sides.
    feeder(mimic, "iP3", {760, 96, 113, 25}, Pipe::Direction::RightToLeft);
    feeder(mimic, "iP4", {760, 184, 113, 25}, Pipe::Direction::RightToLeft);

    // The warning stands beside its own bin, clear of the scale hopper between bins 2 and 3:
    // under the display for bins 1 and 2, but right of it, towards the bin, for 3 and 4.
    const struct
    {
        const char *display;
        const char *empty;
        QPoint at;
        QPoint emptyAt;
    } doses[] = {
        {"iSSW1", "iLabel1b", {608, 64}, {584, 122}},
        {"iSSW2", "iLabel2b", {608, 152}, {584, 210}},
        {"iSSW3", "iLabel3b", {784, 64}, {800, 122}},
        {"iSSW4", "iLabel4b", {784, 152}, {800, 210}},
    };
    for (const auto &d : doses) {
        display(mimic, d.display, {d.at, QSize(52, 28)}, Color::clLime);
        // Each unit caption follows its 52-wide display after a 2-pixel gap: for iSSW1 at (608,
        // 64), the caption lands at (662, 68).
        caption(mimic, {d.at.x() + 54, d.at.y() + 4, 32, 22}, "КГ");
        // Each warning label is 80 x 28 at its own corner. For bins 3 and 4, x 800 plus 80 reaches
        // 880, just short of the right bin surfaces at 882.
        auto *empty = place<Label3D>(mimic, d.empty, {d.emptyAt, QSize(80, 28)});
        empty->setFont(theme().font(21, true));
        empty->setRelief(Label3D::Relief::Shadow);
        empty->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        empty->setTextColor(toQColor(Color::clRed));
        empty->setShadowColor(toQColor(Color::clWhite));
    }
}

// Gate lamps: closed and open diamonds on a plate, the commands as arrows either side.
void buildGate(QWidget *mimic, int y, const char *closed, const char *open,
               const char *closeCommand, const char *openCommand)
{
    // The 49-pixel plate spans x 704 to 753 and holds both 21-pixel diamonds, at 705 and 729. The
    // arrows sit just outside it, at 672 to 702 and 755 to 785.
    surface(mimic, {704, y, 49, 25}, Color::clWhite, Color::clGray);
    lamp(mimic, closed, {705, y + 2, 21, 21}, Led::Shape::Diamond);
    lamp(mimic, open, {729, y + 2, 21, 21}, Led::Shape::Diamond);
    lamp(mimic, closeCommand, {672, y + 3, 30, 17}, Led::Shape::ArrowRight);
    lamp(mimic, openCommand, {755, y + 3, 30, 17}, Led::Shape::ArrowLeft);
}

// Scale hopper, mixer with its hatch, packer hopper.
void buildScaleAndMixer(QWidget *mimic)
{
    caption(mimic, {612, 18, 58, 28}, "ВЕС", 19);
    auto *total = display(mimic, "iSSWG", {672, 8, 108, 46}, Color::clWhite);
    // The total display is 108 x 46, about twice the size of the other displays, and sets its own
    // segment size of 2.
    total->setSegmentSize(2);
    caption(mimic, {784, 18, 40, 28}, "КГ", 19);

    surface(mimic, {696, 64, 65, 169}, Color::clWhite, Color::clPurple);
    auto *fill = place<LedBar>(mimic, "iWG", {712, 72, 33, 153});
    // Positions run up to 450, with section ends at 200 and 400 dividing the three section
    // colours.
    fill->setPositionMax(450);
    fill->setSectionEnd1(200);
    fill->setSectionEnd2(400);
    fill->setSectionColor1(toQColor(Color::clOlive));
    fill->setSectionColor2(toQColor(Color::clGreen));
    fill->setSectionColor3(toQColor(Color::clActiveCaption));
    fill->setShowOffSegments(false);
    // The gate at y 232 sits directly under the hopper surface, which ends at 64 + 169 = 233.
    buildGate(mimic, 232, "iLWC", "iLWO", "iLCLW", "iLOLW");

    // The motor goes inside this panel with an 8-pixel inset on each side: 8 + 65 + 8 fills the
    // 81-pixel panel.
    auto *mixer = panel(mimic, "Panel3", {688, 256, 81, 81}, BevelPanel::Bevel::Raised, 1);
    place<Motor>(mixer, "iMIX", {8, 8, 65, 65});
    display(mimic, "iSSM", {608, 280, 52, 28}, Color::clWhite);
    caption(mimic, {592, 310, 84, 20}, "СЕКУНДЫ");

    surface(mimic, {768, 280, 33, 33}, Color::clWhite, Color::clPurple);
    lamp(mimic, "iLLMIX", {772, 284, 25, 25}, Led::Shape::Diamond);
    // Two buttons are stacked in the same column at y 264 and 312, 48 pixels apart.
    for (const auto &[name, y] : {std::pair{"Button1", 264}, std::pair{"Button9", 312}}) {
        auto *button = place<PushButton>(mimic, name, {848, y, 75, 25});
        button->setFont(theme().font(12, true));
    }
    caption(mimic, {926, 280, 80, 44}, "ЛЮК ДЛЯ\nДОБАВОК");

    // The second gate at y 336 lies between the mixer panel, which ends at 256 + 81 = 337, and the
    // packer hopper surface, which starts at 360.
    buildGate(mimic, 336, "iLMC", "iLMO", "iLCLM", "iLOLM");
    surface(mimic, {696, 360, 65, 49}, Color::clWhite, Color::clPurple);
    lamp(mimic, "iLFE", {714, 368, 30, 30}, Led::Shape::Round);
    caption(mimic, {768, 372, 180, 22}, "БУНКЕР ФАСОВЩИКА");
}

// A black text panel of the batch block: lime bold lettering.
void textPanel(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *p = panel(parent, name, geometry, BevelPanel::Bevel::Lowered, 1);
    p->setFont(theme().font(19, true));
    p->setTextColor(toQColor(Color::clLime));
}

void smallCaption(QWidget *parent, const QRect &geometry, const char *what)
{
    text(parent, geometry, what, theme().font(11, true), Label3D::Relief::Flat)
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Recipe, doser, mixer and batch count of the run.
void buildBatchBlock(QWidget *mimic)
{
    // The block's right edge at 8 + 577 = 585 stays left of the mixer's seconds caption at x 592.
    auto *block = panel(mimic, "Panel4", {8, 256, 577, 153}, BevelPanel::Bevel::Raised, 1);

    // The text panel's parent is the box that group returns, so LWork's rectangle is in the box's
    // own coordinates.
    textPanel(group(block, "GroupBox1", {8, 4, 441, 62}, " РЕЦЕПТ ", 13, Title::Left), "LWork",
              {8, 20, 425, 33});
    auto *count = group(block, "GroupBox15", {456, 4, 113, 62}, "КОЛИЧЕСТВО", 13, Title::Left);
    // The count display is centred in the 113-wide box: 31 + 50 + 32 = 113.
    display(count, "LZCnt", {31, 20, 50, 33}, Color::clLime);

    auto *doser = group(block, "GroupBox2", {8, 68, 284, 80}, " ВЕСЫ ", 13, Title::Left);
    smallCaption(doser, {8, 16, 52, 18}, "ЗАМЕС");
    smallCaption(doser, {62, 16, 200, 18}, "ШАГ ДОЗАТОРА");
    display(doser, "LZW", {8, 36, 50, 33}, Color::clLime);
    // The step text panel starts at x 62, just past the 50-wide batch display at x 8, and lines up
    // with its caption above.
    textPanel(doser, "Panel21", {62, 36, 217, 33});

    auto *mixer = group(block, "GroupBox14", {300, 68, 269, 80}, " СМЕСИТЕЛЬ ", 13, Title::Left);
    smallCaption(mixer, {8, 16, 52, 18}, "ЗАМЕС");
    smallCaption(mixer, {58, 16, 200, 18}, "ШАГ МИКСЕРА");
    display(mixer, "LZM", {8, 36, 46, 33}, Color::clLime);
    textPanel(mixer, "Panel22", {58, 36, 205, 33});
}

} // namespace

void buildMimic(QWidget *panel2)
{
    // The sections are siblings under panel2, so a later section paints over an earlier one
    // wherever their rectangles overlap.
    buildOvenLine(panel2);
    buildBins(panel2);
    buildScaleAndMixer(panel2);
    buildBatchBlock(panel2);
}

} // namespace vantor::gui
