// Every instrument in every state on one page: the quickest way to see that they look right.

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTimer>

#include "instruments/bevel_panel.h"
#include "instruments/color_button.h"
#include "instruments/data_grid.h"
#include "instruments/entry_field.h"
#include "instruments/framed_group_box.h"
#include "instruments/gradient_panel.h"
#include "instruments/label_3d.h"
#include "instruments/led.h"
#include "instruments/led_bar.h"
#include "instruments/motor.h"
#include "instruments/pipe.h"
#include "instruments/push_button.h"
#include "instruments/rocker_3way.h"
#include "instruments/rocker_switch.h"
#include "instruments/seven_segment.h"
#include "instruments/switch_led.h"
#include "instruments/tab_frame.h"
#include "instruments/theme.h"

using namespace vantor::instruments;

namespace {

// Each call to row() fills the next grid row. Rows may hold different numbers of samples, and the
// widest row sets the column count.
class Gallery : public QWidget
{
public:
    Gallery();

private:
    // One row: a caption on the left, then the samples.
    void row(const QString &caption, const QList<QWidget *> &samples);
    // The widget's parent is the gallery, which owns it. Every sample starts with a 12-pixel bold
    // font, which callers override where a larger one is needed.
    template <class W> W *make();

    const Theme &m_theme = Theme::standard();
    // Set in the constructor before any call to row().
    QGridLayout *m_grid;
    // The next free grid row, advanced by row() and by the hand-placed tabs row.
    int m_rows = 0;
};

template <class W> W *Gallery::make()
{
    auto *w = new W(this);
    w->setFont(m_theme.font(12, true));
    return w;
}

void Gallery::row(const QString &caption, const QList<QWidget *> &samples)
{
    auto *label = new QLabel(caption, this);
    label->setFont(m_theme.font(12, true));
    // The caption always takes column 0, right-aligned. The samples fill columns 1 onward.
    m_grid->addWidget(label, m_rows, 0, Qt::AlignRight | Qt::AlignVCenter);
    int column = 1;
    for (QWidget *w : samples)
        m_grid->addWidget(w, m_rows, column++, Qt::AlignCenter);
    ++m_rows;
}

Gallery::Gallery()
{
    setWindowTitle(QStringLiteral("Vantor instruments"));
    // The background is painted with the palette's teal Window colour. White WindowText makes the
    // caption labels readable on it.
    setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, m_theme.color("clTeal"));
    palette.setColor(QPalette::WindowText, m_theme.color("clWhite"));
    setPalette(palette);
    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(14);

    QList<QWidget *> leds;
    const struct
    {
        Led::Shape shape;
        const char *color;
        bool on;
    } ledCases[] = {
        {Led::Shape::Round, "clLime", true},      {Led::Shape::Round, "clLime", false},
        {Led::Shape::Round, "clRed", true},       {Led::Shape::Round, "clRed", false},
        {Led::Shape::Diamond, "clLime", true},    {Led::Shape::Diamond, "clRed", false},
        {Led::Shape::ArrowRight, "clLime", true}, {Led::Shape::ArrowLeft, "clRed", true},
        {Led::Shape::ArrowLeft, "clRed", false},
    };
    for (const auto &c : ledCases) {
        auto *led = make<Led>();
        led->setShape(c.shape);
        led->setActiveColor(m_theme.color(c.color));
        led->setActive(c.on);
        leds.append(led);
    }
    row(QStringLiteral("LED"), leds);

    QList<QWidget *> pipes;
    // Two pipes for each flow state: the default pipe with triangle marks, and a circle-marked
    // pipe flowing right to left that keeps its marks when off. Its tube is gray while flowing and
    // red while stopped, giving four samples in all.
    for (bool flow : {true, false}) {
        auto *triangles = make<Pipe>();
        triangles->setFlowOn(flow);
        triangles->setFixedSize(121, 25);
        pipes.append(triangles);
        auto *circles = make<Pipe>();
        circles->setTubeColor(m_theme.color(flow ? "clGray" : "clRed"));
        circles->setMarkShape(Pipe::MarkShape::Circle);
        circles->setMarkSize(20);
        circles->setFlowColor(m_theme.color("clOlive"));
        circles->setMarksWhenOff(true);
        circles->setDirection(Pipe::Direction::RightToLeft);
        circles->setFlowOn(flow);
        circles->setFixedSize(121, 25);
        pipes.append(circles);
    }
    row(QStringLiteral("Pipe"), pipes);

    QList<QWidget *> motors;
    // Two backgrounds, each with the fan off and on, make four motors. The fifth has two red
    // blades.
    for (const char *background : {"clSilver", "clOlive"}) {
        for (bool on : {false, true}) {
            auto *m = make<Motor>();
            m->setBackgroundColor(m_theme.color(background));
            m->setFanOn(on);
            motors.append(m);
        }
    }
    auto *faulty = make<Motor>();
    faulty->setBladeColor2(m_theme.color("clRed"));
    faulty->setBladeColor3(m_theme.color("clRed"));
    motors.append(faulty);
    row(QStringLiteral("Motor"), motors);

    QList<QWidget *> displays;
    const struct
    {
        int value;
        int digits;
        bool sign;
        bool off;
        const char *color;
    } displayCases[] = {
        {0, 3, false, false, "clLime"},    {450, 4, false, false, "clWhite"},
        {-12, 4, true, false, "clLime"},   {-7, 3, false, false, "clLime"},
        {1234, 3, false, false, "clLime"}, {88, 3, false, true, "clLime"},
    };
    // The cases include edge cases: a value wider than its digits (1234 on 3), a negative value
    // with the sign cell off (-7), a signed negative (-12) and a powered-off display (88).
    for (const auto &c : displayCases) {
        auto *s = make<SevenSegment>();
        s->setDigits(c.digits);
        s->setShowSign(c.sign);
        s->setValue(c.value);
        s->setPowerOff(c.off);
        s->setSegmentColor(m_theme.color(c.color));
        displays.append(s);
    }
    row(QStringLiteral("Seven-segment"), displays);

    QList<QWidget *> bars;
    for (int position : {0, 120, 300, 450}) {
        auto *bar = make<LedBar>();
        // With a maximum of 450 and section ends at 200 and 400, positions 0, 120, 300 and 450
        // show an empty bar, the first section, the second, and the full bar. Off segments are
        // turned on only for the 120 case.
        bar->setPositionMax(450);
        bar->setSectionEnd1(200);
        bar->setSectionEnd2(400);
        bar->setSectionColor1(m_theme.color("clOlive"));
        bar->setSectionColor2(m_theme.color("clGreen"));
        bar->setSectionColor3(m_theme.color("clActiveCaption"));
        bar->setShowOffSegments(position == 120);
        bar->setPosition(position);
        bar->setFixedSize(33, 153);
        bars.append(bar);
    }
    row(QStringLiteral("LED bar"), bars);

    QList<QWidget *> rockers;
    for (bool on : {false, true}) {
        auto *r = make<RockerSwitch>();
        r->setIndicatorColor(m_theme.color("clRed"));
        r->setActive(on);
        r->setFixedSize(97, 177);
        rockers.append(r);
        // A touch only asks; here nobody else owns the state, so the gallery answers.
        connect(r, &RockerSwitch::clicked, r, [r] { r->setActive(!r->isActive()); });
    }
    // The disabled rocker and the three-way rocker get no handler, so clicking them changes
    // nothing here.
    auto *disabledRocker = make<RockerSwitch>();
    disabledRocker->setEnabled(false);
    disabledRocker->setFixedSize(97, 177);
    rockers.append(disabledRocker);
    auto *threeWay = make<Rocker3Way>();
    threeWay->setFixedSize(97, 185);
    rockers.append(threeWay);
    row(QStringLiteral("Rocker"), rockers);

    QList<QWidget *> modeSwitches;
    const struct
    {
        const char *caption;
        bool on;
        bool enabled;
    } switchCases[] = {
        {"ПРОИЗВОДСТВО", true, false},
        {"БАЗА РЕЦЕПТОВ", false, true},
        {"КАЛИБРОВКА", true, true},
    };
    // The first case is on but disabled, so it shows the active look with no way to toggle it.
    for (const auto &c : switchCases) {
        auto *s = make<SwitchLed>();
        s->setFont(m_theme.font(13, true));
        s->setCaption(QString::fromUtf8(c.caption));
        s->setActiveColor(m_theme.color("clYellow"));
        s->setBackgroundColor(m_theme.color("clMoneyGreen"));
        s->setActive(c.on);
        s->setEnabled(c.enabled);
        s->setFixedSize(161, 73);
        // As with the rockers, the switch answers its own click by toggling itself.
        connect(s, &SwitchLed::clicked, s, [s] { s->setActive(!s->isActive()); });
        modeSwitches.append(s);
    }
    row(QStringLiteral("Switch LED"), modeSwitches);

    QList<QWidget *> buttons;
    const struct
    {
        const char *color;
        QStringList lines;
        bool enabled;
    } buttonCases[] = {
        {"clGreen", {QStringLiteral("СТАРТ")}, true},
        {"clNavy", {QStringLiteral("ВЫКЛЮЧИТЬ")}, true},
        {"clRed", {QStringLiteral("ДОСТУП"), QStringLiteral("ОТКРЫТ")}, true},
        {"clGray", {QStringLiteral("УДАЛИТЬ")}, false},
    };
    // The red case has two lines, to show a caption split across lines. The gray case is disabled.
    for (const auto &c : buttonCases) {
        auto *b = make<ColorButton>();
        b->setFont(m_theme.font(18, true));
        b->setColor(m_theme.color(c.color));
        b->setLines(c.lines);
        b->setEnabled(c.enabled);
        b->setFixedSize(150, 90);
        buttons.append(b);
    }
    // The key captions are UTF-8 literals, hence fromUtf8.
    for (const char *key : {"Ж", "ВВОД"}) {
        auto *b = make<PushButton>();
        b->setFont(m_theme.font(27));
        b->setCaption(QString::fromUtf8(key));
        b->setFixedSize(81, 81);
        buttons.append(b);
    }
    row(QStringLiteral("Buttons"), buttons);

    QList<QWidget *> surfaces;
    const struct
    {
        const char *from;
        const char *to;
    } gradients[] = {{"clYellow", "clOlive"}, {"clWhite", "clNavy"}, {"clPurple", "clPurple"}};
    for (const auto &g : gradients) {
        auto *panel = make<GradientPanel>();
        panel->setStartColor(m_theme.color(g.from));
        panel->setEndColor(m_theme.color(g.to));
        panel->setFixedSize(48, 88);
        surfaces.append(panel);
    }
    auto *grid = make<DataGrid>();
    grid->setFont(m_theme.font(20));
    grid->setTitle(QStringLiteral("НАИМЕНОВАНИЕ РЕЦЕПТА"));
    grid->setTitleColor(m_theme.color("clMoneyGreen"));
    grid->setColumnWidth(300);
    grid->setRows({QStringLiteral("ЗАТИРКА"), QStringLiteral("КЛЕЙ ПЛИТОЧНЫЙ"),
                   QStringLiteral("ШТУКАТУРКА")});
    grid->setCurrentRow(1);
    grid->setFixedSize(320, 140);
    // The clicked row's number goes straight to setCurrentRow, so clicking a row selects it.
    connect(grid, &DataGrid::rowClicked, grid, &DataGrid::setCurrentRow);
    surfaces.append(grid);
    row(QStringLiteral("Surfaces, grid"), surfaces);

    QList<QWidget *> frames;
    auto *group = make<FramedGroupBox>();
    group->setCaption(QStringLiteral("  ПАНЕЛЬ УПРАВЛЕНИЯ  "));
    group->setFont(m_theme.font(16, true));
    group->setTitleShadow(true);
    group->setFixedSize(260, 80);
    frames.append(group);
    for (auto relief :
         {Label3D::Relief::Raised, Label3D::Relief::Sunken, Label3D::Relief::Shadow}) {
        auto *label = make<Label3D>();
        label->setFont(m_theme.font(19, true));
        label->setCaption(QStringLiteral("ВВЕРХ"));
        label->setRelief(relief);
        // Only the shadow relief gets a white caption and a maroon shadow; the other two keep
        // their defaults.
        if (relief == Label3D::Relief::Shadow) {
            label->setTextColor(m_theme.color("clWhite"));
            label->setShadowColor(m_theme.color("clMaroon"));
        }
        frames.append(label);
    }
    auto *bevel = make<BevelPanel>();
    bevel->setCaption(QStringLiteral("ПОДГОТОВКА"));
    bevel->setFont(m_theme.font(16, true));
    bevel->setFixedSize(129, 29);
    frames.append(bevel);
    row(QStringLiteral("Frames, labels"), frames);

    // As it fits, shrunk to fit, and slid to show its end.
    QList<QWidget *> entries;
    for (const QString &text : {QStringLiteral("593"), QString(20, QChar(u'Щ')),
                                QStringLiteral("ПЕСОК ДЛЯ ШТУКАТУРКИ ФАСАДНОЙ ЖЁЛТЫЙ")}) {
        auto *entry = make<EntryField>();
        entry->setOuterBevel(BevelPanel::Bevel::Lowered);
        entry->setBevelWidth(2);
        entry->setColor(m_theme.color("clWhite"));
        entry->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        QFont upper = m_theme.font(16, true);
        // All-uppercase capitalization applies to the lower-case letters in the third text as
        // well.
        upper.setCapitalization(QFont::AllUppercase);
        entry->setFont(upper);
        // The font is 16 pixels and the minimum is 12, the range left for shrinking a caption that
        // does not fit.
        entry->setMinimumPixelSize(12);
        entry->setCaption(text);
        entry->setFixedSize(289, 28);
        entries.append(entry);
    }
    row(QStringLiteral("Entry fields"), entries);

    auto *tabs = make<TabFrame>();
    tabs->setCaptions({QStringLiteral("  ПРОИЗВОДСТВО  "), QStringLiteral("  БАЗА РЕЦЕПТОВ  "),
                       QStringLiteral("  КАЛИБРОВКА  ")});
    tabs->setCurrentIndex(1);
    tabs->setFixedSize(520, 70);
    connect(tabs, &TabFrame::tabClicked, tabs, &TabFrame::setCurrentIndex);
    // The tabs row is placed by hand rather than through row(), because the tab frame spans five
    // columns.
    m_grid->addWidget(new QLabel(QStringLiteral("Tabs"), this), m_rows, 0, Qt::AlignRight);
    // The post-increment keeps m_rows pointing at the next free row.
    m_grid->addWidget(tabs, m_rows++, 1, 1, 5, Qt::AlignLeft);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The style and application font are set before any widget is created, so every sample is
    // built with them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setFont(Theme::standard().font(12));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Every instrument of the station in every state."));
    parser.addHelpOption();
    // Giving the option a value name makes it take an argument: the path of the PNG.
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Save the gallery as a PNG and exit."),
                                        QStringLiteral("FILE"));
    parser.addOption(screenshot);
    // process() handles --help and ends the program after printing it.
    parser.process(app);

    // The gallery is taller than the panel's screen; the scroll area keeps every sample at
    // its natural size.
    QScrollArea view;
    // The gallery is created without a parent. setWidget hands ownership to the scroll area.
    auto *gallery = new Gallery;
    view.setWidget(gallery);
    view.setWindowTitle(gallery->windowTitle());
    // The window is sized to the gallery's own size hint plus 4 pixels each way.
    view.resize(gallery->sizeHint() + QSize(4, 4));
    view.show();
    if (parser.isSet(screenshot)) {
        const QString file = parser.value(screenshot);
        // A zero-delay timer fires only once app.exec() is running, after show(). The exit code it
        // passes becomes main's return value: 0 when the PNG is saved, 1 when saving fails. The
        // gallery is the timer's context object, so the call is dropped if the gallery is
        // destroyed first.
        QTimer::singleShot(0, gallery, [gallery, file] {
            QApplication::exit(gallery->grab().save(file) ? 0 : 1);
        });
    }
    return app.exec();
}
