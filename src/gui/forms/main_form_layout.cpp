/*
 * Builds the main form's fixed widget tree: a gray 1016 x 760 content widget holding a title band,
 * a five-page tab frame, a control panel and a status band, each at absolute coordinates.
 * buildMainForm runs the helpers in order and hands each the shared theme for fonts. Each page's
 * contents are filled by its page builder, which receives a panel covering its tab sheet.
 */
#include "main_form_layout.h"

#include <QWidget>

#include "instruments/bevel_panel.h"
#include "instruments/color_button.h"
#include "instruments/framed_group_box.h"
#include "instruments/label_3d.h"
#include "instruments/rocker_switch.h"
#include "instruments/switch_led.h"
#include "instruments/tab_frame.h"
#include "instruments/theme.h"
#include "layout_kit.h"
#include "pages_layout.h"

namespace vantor::gui {

using namespace instruments;
using namespace layout;

namespace {

// The window later takes its fixed size from the content widget built at this size.
constexpr QSize formSize(1016, 760);

// Title bar and status line: white bold text on a coloured band.
void buildBands(QWidget *form, const Theme &theme)
{
    // The title band's 33-pixel height is where the tab frame begins, at y 33.
    auto *title = panel(form, "Panel19", {0, 0, 1016, 33}, BevelPanel::Bevel::Raised, 3);
    title->setFont(theme.font(24, true));
    title->setTextColor(toQColor(Color::clWhite));
    // Small, at the band's right end: for the trainer, away from the operator's eye line.
    auto *pause = place<Label3D>(title, "TrainerPause", {840, 7, 168, 19});
    pause->setFont(theme.font(13, true));
    pause->setTextColor(toQColor(Color::clYellow));
    pause->setRelief(Label3D::Relief::Flat);
    pause->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Mouse events pass through the pause label to the band beneath it, and the label starts
    // hidden.
    pause->setAttribute(Qt::WA_TransparentForMouseEvents);
    pause->hide();

    // At y 730 with height 30, the status band ends on the form's bottom edge at 760.
    auto *status = panel(form, "Panel20", {0, 730, 1016, 30}, BevelPanel::Bevel::Raised, 2);
    status->setFont(theme.font(21, true));
    status->setTextColor(toQColor(Color::clWhite));
}

void buildWorkArea(QWidget *form, const Theme &theme)
{
    auto *pages = place<TabFrame>(form, "PageControl1", {0, 33, 1016, 447});
    pages->setFont(theme.font(13, true));
    pages->setTabHeight(22);

    const char *sheets[] = {"TabSheet1", "TabSheet2", "TabSheet3", "TabSheet4", "TabSheet5"};
    // The mimic lies flat on teal; the service pages are raised silver panels.
    const char *content[] = {"Panel2", "Panel6", "Panel7", "Panel8", "Panel9"};
    // The three arrays run in parallel by index: sheet i gets content panel i, which build[i]
    // fills. All three must keep five entries to match the loop bound.
    void (*const build[])(QWidget *)
        = {buildMimic, buildRecipePage, buildCalibrationPage, buildOvenPage, buildManualPage};
    for (int i = 0; i < 5; ++i) {
        auto *sheet = place<QWidget>(pages, sheets[i], pages->pageRect());
        const QRect fill(QPoint(0, 0), sheet->size());
        // Page 0, the mimic, gets a flat panel with no bevel; the others get a raised 3-pixel
        // bevel.
        build[i](i == 0 ? panel(sheet, content[i], fill, BevelPanel::Bevel::None, 0)
                        : panel(sheet, content[i], fill, BevelPanel::Bevel::Raised, 3));
    }
}

void buildControlPanel(QWidget *form, const Theme &theme)
{
    // The panel starts at y 480, where the tab frame ends (33 + 447), and its height of 250
    // reaches the status band at 730.
    auto *panel1 = panel(form, "Panel1", {0, 480, 1016, 250}, BevelPanel::Bevel::Raised, 1);
    panel1->setInnerBevel(BevelPanel::Bevel::Raised);

    auto *group = place<FramedGroupBox>(panel1, "dxfGroupBox1", panel1->clientRect());
    group->setFont(theme.font(16, true));
    group->setTitleShadow(true);

    auto *prepare = panel(group, "iLabel15", {16, 24, 129, 29}, BevelPanel::Bevel::Raised, 1);
    prepare->setFont(theme.font(16, true));

    auto *rocker = place<RockerSwitch>(group, "iSR1", {32, 64, 97, 177});
    rocker->setIndicatorColor(toQColor(Color::clRed));
    rocker->setBackgroundColor(toQColor(Color::clSilver));

    auto *modes = panel(group, "Panel5", {146, 22, 855, 91}, BevelPanel::Bevel::Raised, 3);
    const char *switches[] = {"iSL1", "iSL2", "iSL3", "iSL4", "iSL5"};
    // Left edges step by 166 to 168 pixels with 161-pixel switches, leaving gaps of 5 to 7 pixels;
    // the last switch ends at 680 + 161 = 841, inside the 855-wide panel.
    const int switchLeft[] = {10, 176, 344, 512, 680};
    for (int i = 0; i < 5; ++i) {
        auto *s = place<SwitchLed>(modes, switches[i], {switchLeft[i], 8, 161, 73});
        s->setFont(theme.font(13, true));
        s->setActiveColor(toQColor(Color::clYellow));
        s->setBackgroundColor(toQColor(Color::clMoneyGreen));
        s->setIndicatorHeight(20);
        s->setIndicatorMargin(10);
        s->setCaptionMargin(5);
        s->setBorderSize(3);
    }

    auto *start = place<ColorButton>(group, "StartB", {320, 128, 329, 105});
    start->setFont(theme.font(32, true));
    auto *off = place<ColorButton>(group, "OFFButton", {840, 136, 137, 89});
    off->setFont(theme.font(16, true));
}

} // namespace

QWidget *buildMainForm(QWidget *window)
{
    const Theme &theme = Theme::standard();
    auto *form = place<QWidget>(window, "Form1", QRect(QPoint(0, 0), formSize));
    form->setFont(theme.font(11));
    form->setAutoFillBackground(true);
    QPalette palette = form->palette();
    palette.setColor(QPalette::Window, toQColor(Color::clGray));
    form->setPalette(palette);

    buildBands(form, theme);
    buildWorkArea(form, theme);
    buildControlPanel(form, theme);
    return form;
}

} // namespace vantor::gui
