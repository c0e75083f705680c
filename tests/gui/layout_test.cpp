/*
 * Checks the station window, which the StationWindow fixture builds, against the control trees of
 * the station's forms. Each control must have a widget of its own name inside the frame of its
 * window. Chosen widgets must stand at given rectangles measured in a named ancestor's
 * coordinates, and the mimic's empty-bin labels must sit beside their bins and clear of the scale
 * hopper. A last check requires the mimic's lettering and shaded surfaces to be present. Widgets
 * are reached through the fixture's frame() and widget() helpers and through the window's
 * projection, which maps each control to the widget that shows it.
 */
#include <QFontMetrics>
#include <QSet>

#include <functional>

#include "instruments/gradient_panel.h"
#include "instruments/label_3d.h"
#include "instruments/push_button.h"
#include "station_window.h"

using namespace vantor;

namespace {

// An empty subclass, so these tests run on the fixture's setup under a name of their own.
class LayoutTest : public StationWindow
{
};

// Walks the tree depth first, visiting each control before its children and visiting the root
// itself.
void forEachControl(const Control &root, const std::function<void(const Control &)> &visit)
{
    visit(root);
    for (const Control *child : root.children())
        forEachControl(*child, visit);
}

} // namespace

TEST_F(LayoutTest, EveryControlOfEveryWindowHasAWidgetOfItsNameInItsFrame)
{
    const struct
    {
        const char *frame;
        const Control *root;
    } windows[] = {
        {"Form1", &station->form().form1},       {"Form2", &station->keyboard().form},
        {"Form3", &station->editor().form},      {"Form4", &station->editor().warning},
        {"Form5", &station->resumeOffer().form},
    };
    // Each window name is paired with the root control of its form, and every control under that
    // root is checked against the frame that the name selects.
    for (const auto &w : windows) {
        QWidget *frame = this->frame(w.frame);
        ASSERT_NE(frame, nullptr);
        int controls = 0;
        forEachControl(*w.root, [&](const Control &c) {
            ++controls;
            QWidget *shown = window->projection().widgetOf(c);
            // Inside the lambda, ASSERT returns only from the lambda, so a control without a
            // widget fails that control alone and the walk goes on with the rest.
            ASSERT_NE(shown, nullptr) << w.frame << " has no widget for " << c.name();
            EXPECT_EQ(shown->objectName().toStdString(), c.name());
            // The root control may map to the frame itself; every other control must map to a
            // descendant of it.
            EXPECT_TRUE(shown == frame || frame->isAncestorOf(shown))
                << c.name() << " is not in " << w.frame;
        });
        // More than one control means the root and at least one child, so an empty tree cannot
        // pass unnoticed.
        EXPECT_GT(controls, 1) << w.frame;
    }
    // findChildren searches all descendants, so the keyboard's push buttons are counted at any
    // depth.
    EXPECT_EQ(frame("Form2")->findChildren<instruments::PushButton *>().size(), 48);
}

TEST_F(LayoutTest, ControlsStandAtTheirLayoutPlaces)
{
    struct Case
    {
        const char *frame;
        const char *name;
        // The widget whose coordinates the place is given in; null: the parent.
        const char *in;
        QRect place;
    };
    const Case cases[] = {
        // The mimic, in Panel2's coordinates.
        {"Form1", "iTRN", "Panel2", {80, 136, 89, 25}},
        {"Form1", "iSSV", "Panel2", {96, 104, 52, 28}},
        {"Form1", "iLAOK", "Panel2", {184, 16, 41, 41}},
        {"Form1", "iSST", "Panel2", {317, 149, 52, 28}},
        {"Form1", "iL2DL", "Panel2", {386, 200, 30, 30}},
        {"Form1", "iP2D", "Panel2", {432, 184, 81, 25}},
        {"Form1", "iP4", "Panel2", {760, 184, 113, 25}},
        {"Form1", "iL4L", "Panel2", {890, 200, 30, 30}},
        {"Form1", "iWG", "Panel2", {712, 72, 33, 153}},
        {"Form1", "iSSWG", "Panel2", {672, 8, 108, 46}},
        {"Form1", "iSSW3", "Panel2", {784, 64, 52, 28}},
        {"Form1", "iLabel1b", "Panel2", {584, 122, 80, 28}},
        {"Form1", "iLabel2b", "Panel2", {584, 210, 80, 28}},
        {"Form1", "iLabel3b", "Panel2", {800, 122, 80, 28}},
        {"Form1", "iLabel4b", "Panel2", {800, 210, 80, 28}},
        {"Form1", "iLOLW", "Panel2", {755, 235, 30, 17}},
        {"Form1", "Panel3", "Panel2", {688, 256, 81, 81}},
        {"Form1", "iMIX", "Panel2", {696, 264, 65, 65}},
        {"Form1", "iSSM", "Panel2", {608, 280, 52, 28}},
        {"Form1", "iLLMIX", "Panel2", {772, 284, 25, 25}},
        {"Form1", "Button9", "Panel2", {848, 312, 75, 25}},
        {"Form1", "iLFE", "Panel2", {714, 368, 30, 30}},
        {"Form1", "Panel4", "Panel2", {8, 256, 577, 153}},
        // The service pages.
        {"Form1", "DBGrid1", "Panel6", {16, 16, 425, 385}},
        {"Form1", "iSwitchRocker3Way1", "Panel6", {472, 112, 97, 185}},
        {"Form1", "dxfCB12", "Panel6", {632, 48, 129, 129}},
        {"Form1", "dxfCB9", "Panel6", {824, 272, 153, 121}},
        {"Form1", "dxfGroupBox5", "Panel7", {16, 208, 369, 201}},
        {"Form1", "dxfColorButton6", "dxfGroupBox5", {168, 40, 145, 145}},
        {"Form1", "iLRWEtal", "dxfGroupBox5", {40, 64, 89, 89}},
        {"Form1", "iSSet", "dxfGroupBox6", {80, 72, 228, 100}},
        {"Form1", "dxfColorButton1", "Panel7", {424, 136, 145, 145}},
        {"Form1", "Panel12", "dxfGroupBox3", {8, 152, 257, 113}},
        {"Form1", "Panel18", "dxfGroupBox3", {888, 40, 105, 329}},
        {"Form1", "Button8", "Panel18", {8, 232, 89, 89}},
        {"Form1", "dxfBNull", "dxfGroupBox2", {32, 24, 105, 73}},
        {"Form1", "iSGH", "dxfGroupBox2", {168, 23, 234, 82}},
        {"Form1", "GroupBox11", "GroupBox3", {692, 145, 93, 255}},
        {"Form1", "iSRWO", "GroupBox13", {10, 56, 73, 145}},
        {"Form1", "iSRWC", "GroupBox13", {10, 232, 73, 145}},
        // The keyboard: the corners of every block of keys.
        {"Form2", "Edit1", "Form2", {424, 8, 289, 28}},
        {"Form2", "Button52", "Form2", {8, 48, 57, 57}},
        {"Form2", "Button11", "Form2", {72, 48, 49, 49}},
        {"Form2", "Button22", "Form2", {688, 48, 49, 49}},
        {"Form2", "Button23", "Form2", {744, 48, 81, 49}},
        {"Form2", "Button24", "Form2", {96, 104, 49, 49}},
        {"Form2", "Button34", "Form2", {656, 104, 49, 49}},
        {"Form2", "Button51", "Form2", {744, 112, 81, 81}},
        {"Form2", "Button35", "Form2", {72, 160, 49, 49}},
        {"Form2", "Button45", "Form2", {632, 160, 49, 49}},
        {"Form2", "Button50", "Form2", {200, 216, 409, 49}},
        {"Form2", "Button7", "Form2", {848, 48, 49, 49}},
        {"Form2", "Button9", "Form2", {960, 48, 49, 49}},
        {"Form2", "Button5", "Form2", {904, 104, 49, 49}},
        {"Form2", "Button1", "Form2", {848, 160, 49, 49}},
        {"Form2", "Button3", "Form2", {960, 160, 49, 49}},
        {"Form2", "Button10", "Form2", {904, 216, 49, 49}},
        // The recipe editor, in its Panel1.
        {"Form3", "Panel1", "Form3", {0, 0, 565, 416}},
        {"Form3", "Panel2", "Panel1", {24, 32, 409, 49}},
        {"Form3", "dxfGroupBox4", "Panel1", {336, 86, 97, 177}},
        {"Form3", "iB4", "dxfGroupBox4", {8, 24, 81, 81}},
        {"Form3", "iSSB4", "dxfGroupBox4", {8, 120, 82, 46}},
        {"Form3", "dxfGroupBox5", "Panel1", {440, 86, 97, 115}},
        {"Form3", "dxfGroupBox7", "Panel1", {232, 270, 201, 115}},
        {"Form3", "iSSUNLD", "dxfGroupBox7", {104, 40, 82, 46}},
        {"Form3", "dxfColorButton2", "Panel1", {440, 208, 113, 89}},
        {"Form3", "dxfColorButton1", "Panel1", {440, 312, 113, 89}},
        // The warning, in its client area under the title bar.
        {"Form4", "Label1", nullptr, {16, 40, 518, 37}},
        {"Form4", "Label2", nullptr, {32, 104, 480, 37}},
        {"Form4", "dxfColorButton1", nullptr, {200, 192, 153, 145}},
        // The resume offer.
        {"Form5", "Panel1", "Form5", {0, 0, 581, 378}},
        {"Form5", "dxfLabel1", "Panel1", {56, 8, 473, 57}},
        {"Form5", "dxfLabel2", "Panel1", {32, 56, 521, 57}},
        {"Form5", "LName", "Panel1", {40, 104, 513, 57}},
        {"Form5", "dxfColorButton1", "Panel1", {16, 176, 265, 185}},
        {"Form5", "dxfColorButton2", "Panel1", {296, 176, 265, 185}},
    };
    // Each place is the widget's top-left corner, mapped into the coordinates of the named widget,
    // together with its size. For example, iTRN must map to (80, 136) in Panel2 and be 89 × 25.
    for (const Case &c : cases) {
        QWidget *w = widget(c.name, c.frame);
        ASSERT_NE(w, nullptr);
        QWidget *origin = w->parentWidget();
        if (c.in) {
            const QString in = QString::fromLatin1(c.in);
            // The frame itself is checked first, because findChild searches only descendants and
            // would never return the frame when the name is its own.
            origin = frame(c.frame)->objectName() == in ? frame(c.frame)
                                                        : frame(c.frame)->findChild<QWidget *>(in);
        }
        ASSERT_NE(origin, nullptr) << c.in;
        // mapTo adds up the offsets of every widget between w and origin, so the place holds even
        // when it is given in a grandparent's coordinates.
        EXPECT_EQ(QRect(w->mapTo(origin, QPoint(0, 0)), w->size()), c.place)
            << c.frame << "." << c.name;
    }
    // The warning's client area and the keyboard frame must each have these exact sizes.
    EXPECT_EQ(widget("Label1", "Form4")->parentWidget()->size(), QSize(542, 371));
    EXPECT_EQ(frame("Form2")->size(), QSize(1016, 273));
}

// "ПУСТ!" must read as belonging to its bin: nearer the bin than the scale hopper that
// stands between bins 1, 2 and bins 3, 4, and never over it.
TEST_F(LayoutTest, EmptyBinWarningsStandBesideTheirBinsClearOfTheScaleHopper)
{
    QWidget *mimic = widget("Panel2");
    // Returns the geometry of the first shaded surface among the mimic's descendants that wholly
    // contains the named widget's geometry. If there is none, it records a failure and returns an
    // empty rect.
    const auto surfaceUnder = [&](const char *name) {
        const QRect at = widget(name)->geometry();
        for (auto *s : mimic->findChildren<instruments::GradientPanel *>())
            if (s->geometry().contains(at))
                return s->geometry();
        ADD_FAILURE() << "no surface under " << name;
        return QRect();
    };
    const QRect hopper = surfaceUnder("iWG");
    const struct
    {
        const char *label;
        const char *binLamp;
    } bins[]
        = {{"iLabel1b", "iL1L"}, {"iLabel2b", "iL2L"}, {"iLabel3b", "iL3L"}, {"iLabel4b", "iL4L"}};
    for (const auto &b : bins) {
        SCOPED_TRACE(b.label);
        auto *label = widget<instruments::Label3D>(b.label);
        ASSERT_NE(label, nullptr);
        // Left alignment is required because the text rect built below starts at the label's left
        // edge.
        ASSERT_TRUE(label->alignment() & Qt::AlignLeft);
        const QRect bin = surfaceUnder(b.binLamp);
        // What is painted: one pixel in, the text, its shadow two pixels further.
        const int width = QFontMetrics(label->font()).horizontalAdvance(QStringLiteral("ПУСТ!"));
        const QRect shown = label->geometry().adjusted(1, 0, 0, 0);
        // Spans from one pixel inside the label for the text's width plus two pixels of shadow, at
        // the label's full height.
        const QRect text(shown.left(), shown.top(), width + 2, shown.height());
        EXPECT_LE(text.right(), label->geometry().right()) << "cut off";
        EXPECT_FALSE(text.intersects(hopper));
        EXPECT_FALSE(text.intersects(bin));
        // Bins to the left of the hopper need a label to their right, and bins to the right need
        // one to their left, so each gap is measured in the direction that fits its side.
        const bool leftOfHopper = bin.right() < hopper.left();
        const int toBin = leftOfHopper ? text.left() - bin.right() : bin.left() - text.right();
        const int toHopper
            = leftOfHopper ? hopper.left() - text.right() : text.left() - hopper.right();
        // A positive gap means the text stands apart from its bin rather than touching it.
        EXPECT_GT(toBin, 0);
        EXPECT_LT(toBin, toHopper) << "nearer the hopper than its bin";
        const int middle = text.center().y();
        // The text's vertical middle must fall within the bin's top and bottom.
        EXPECT_TRUE(middle >= bin.top() && middle <= bin.bottom()) << "not level with its bin";
    }
}

TEST_F(LayoutTest, TheMimicCarriesItsLettering)
{
    QSet<QString> lettering;
    QWidget *mimic = widget("Panel2");
    // Every Label3D under the mimic, at any depth, adds its caption; duplicates collapse in the
    // set.
    for (auto *label : mimic->findChildren<instruments::Label3D *>())
        lettering.insert(label->caption());
    const char *expected[] = {"П",
                              "Е",
                              "С",
                              "О",
                              "К",
                              "ПЕЧЬ",
                              "V %",
                              "Т °С",
                              "ВОЗДУХ",
                              "ВЕС",
                              "КГ",
                              "СЕКУНДЫ",
                              "БУНКЕР ФАСОВЩИКА",
                              "№1",
                              "№2",
                              "№3",
                              "№4",
                              "ЗАМЕС"};
    // Each expected caption must be present, and captions beyond the list are allowed.
    for (const char *text : expected)
        EXPECT_TRUE(lettering.contains(QString::fromUtf8(text))) << text;
    // Bunkers, bins, hoppers, gates and the oven stand on shaded surfaces.
    EXPECT_GE(mimic->findChildren<instruments::GradientPanel *>().size(), 13);
}
