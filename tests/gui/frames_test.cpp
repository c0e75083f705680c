#include <QFontInfo>
#include <QImage>
#include <QLabel>

#include "forms/error_box.h"
#include "instruments/theme.h"
#include "station_window.h"

using namespace vantor;

namespace {

class FramesTest : public StationWindow
{
protected:
    // "ДОСТУП" on the recipe page asks for the password on the keyboard.
    void askForRecipePassword() const
    {
        click("iSL2");
        click("dxfCB12");
    }

    void type(std::initializer_list<const char *> keys) const
    {
        for (const char *key : keys)
            click(key, "Form2");
    }

    // Where the frame stands among the window's children: later is in front.
    int stacking(QWidget *w) const { return static_cast<int>(window->children().indexOf(w)); }
};

QColor rgb(const char *name)
{
    return instruments::Theme::standard().color(name);
}

} // namespace

TEST_F(FramesTest, FramesLieInTheOneWindowAndStayLiveWhileTheFormIsDisabled)
{
    for (QWidget *f : window->frames()) {
        EXPECT_EQ(f->parentWidget(), window.get()) << f->objectName().toStdString();
        EXPECT_FALSE(f->isWindow());
        EXPECT_TRUE(f->isHidden());
    }
    askForRecipePassword();
    EXPECT_FALSE(station->form().form1.enabled);
    EXPECT_FALSE(window->content()->isEnabled());
    EXPECT_FALSE(frame("Form2")->isHidden());
    EXPECT_TRUE(frame("Form2")->isEnabled());
    EXPECT_TRUE(widget("Button51", "Form2")->isEnabled());
}

TEST_F(FramesTest, TheKeyboardFrameSlidesWithItsWindow)
{
    askForRecipePassword();
    QWidget *keyboard = frame("Form2");
    // 20 pixels a 20 ms tick from 780; the step that passes 500 stops at 480.
    const struct
    {
        int advanceMs;
        int top;
    } steps[] = {{0, 780}, {20, 760}, {80, 680}, {180, 500}, {20, 480}, {200, 480}};
    for (const auto &s : steps) {
        advance(s.advanceMs);
        EXPECT_EQ(station->keyboard().form.top, s.top);
        EXPECT_EQ(keyboard->pos(), QPoint(2, s.top)) << "after " << s.advanceMs << " ms more";
    }
}

TEST_F(FramesTest, KeysTypeIntoTheEntryFieldThroughTheStation)
{
    askForRecipePassword();
    advance(300);
    // "Button5" is also a set-point button of the oven page: the key is the keyboard's own.
    type({"Button5", "Button9", "Button3"});
    // A password shows a mark per character.
    EXPECT_EQ(station->keyboard().Edit1.caption, "***");
    EXPECT_EQ(widget("Edit1", "Form2")->property("caption"), QStringLiteral("***"));
    EXPECT_EQ(station->form().iTemp3.value, station->settings().OvenSetPoints[3]);

    type({"Button23"});
    EXPECT_EQ(widget("Edit1", "Form2")->property("caption"), QStringLiteral("**"));
    type({"Button3", "Button51"});
    // The password opened the recipe lock: the editing buttons work now.
    EXPECT_TRUE(window->content()->isEnabled());
    EXPECT_TRUE(widget("dxfCB9")->isEnabled());
    EXPECT_NE(widget("dxfCB12")->property("color"), rgb("clRed"));
}

TEST_F(FramesTest, ThePromptEndsJustLeftOfTheEntryField)
{
    askForRecipePassword();
    advance(300);
    QWidget *keyboard = frame("Form2");
    EXPECT_EQ(widget("Label1", "Form2")->property("caption"), QStringLiteral("ВВЕДИТЕ ПАРОЛЬ!"));
    const QImage shot = keyboard->grab().toImage();
    // White prompt lettering on teal, in the prompt's rows left of the white entry field.
    int left = shot.width();
    int right = -1;
    for (int y = 10; y < 34; ++y) {
        for (int x = 2; x < 420; ++x) {
            if (QColor(shot.pixel(x, y)).lightness() > 200) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    EXPECT_GE(right, 405);
    EXPECT_LE(right, 417);
    EXPECT_GT(left, 100) << "a short prompt keeps to the right";
}

// The keyboard's entry field and the editor's name show what was typed as a text field
// would: a name of the longest length whole, in the widest letters, and of anything longer
// at least its end.
TEST_F(FramesTest, TextFieldsKeepTheEndOfTheTextInView)
{
    const struct
    {
        const char *frame;
        const char *name;
        int bevel; // then four pixels of air, where no lettering goes
        const char *background;
    } fields[] = {{"Form2", "Edit1", 2, "clWhite"}, {"Form3", "Label1", 0, "clBlack"}};
    const auto changed = [](QString text, qsizetype at) {
        text[at] = text[at] == QChar(u'Г') ? QChar(u'Т') : QChar(u'Г');
        return text;
    };
    const struct
    {
        QString text;
        bool whole;
    } cases[] = {
        {QStringLiteral("593"), true},
        {QString(20, QChar(u'Щ')), true},
        {QStringLiteral("ЖМЮШЩЖМЮШЩЖМЮШЩЖМЮШ"), true},
        {QStringLiteral("ПЕСОК ДЛЯ ШТУКАТУРКИ ФАСАДНОЙ ЖЁЛТЫЙ"), false},
        {QString(60, QChar(u'Ш')) + QStringLiteral("ИЙ"), false},
    };
    for (const auto &f : fields) {
        QWidget *field = widget(f.name, f.frame);
        auto *typed = dynamic_cast<Label *>(station->control(std::string(f.frame) + "." + f.name));
        ASSERT_NE(typed, nullptr);
        // In view, as the panel writes only the widgets in view.
        auto *frameShown = dynamic_cast<Window *>(station->control(f.frame));
        ASSERT_NE(frameShown, nullptr);
        station->act([&] { frameShown->visible = true; });
        const auto shot = [&](const QString &text) {
            station->act([&] { typed->caption = text.toStdString(); });
            window->refresh();
            // Through the parent, so that a clear field shows what lies beneath it.
            return field->parentWidget()->grab(field->geometry()).toImage();
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(f.frame) + "." + f.name + ": " + c.text.toStdString());
            const QImage shown = shot(c.text);
            EXPECT_TRUE(shot(changed(c.text, c.text.size() - 1)) != shown)
                << "last letter out of view";
            if (c.whole) {
                EXPECT_TRUE(shot(changed(c.text, 0)) != shown) << "first letter out of view";
            }
            const QRgb background = rgb(f.background).rgb();
            int inked = 0;
            for (int y = f.bevel; y < shown.height() - f.bevel; ++y) {
                for (int air = 0; air < 4; ++air) {
                    for (int x : {f.bevel + air, shown.width() - 1 - f.bevel - air})
                        inked += shown.pixel(x, y) != background ? 1 : 0;
                }
            }
            EXPECT_EQ(inked, 0) << "pixels of lettering by the edge";
        }
    }
}

TEST_F(FramesTest, ARecipeEditorSlidesInOverTheTabArea)
{
    askForRecipePassword();
    advance(300);
    type({"Button5", "Button9", "Button3", "Button51"});
    click("dxfCB9");
    QWidget *editor = frame("Form3");
    EXPECT_FALSE(editor->isHidden());
    EXPECT_EQ(editor->pos(), QPoint(1025, 52));
    advance(20);
    EXPECT_EQ(editor->pos(), QPoint(995, 52));
    advance(1000);
    EXPECT_EQ(editor->pos(), QPoint(450, 52));
    EXPECT_EQ(editor->pos(), QPoint(station->editor().form.left, station->editor().form.top));
}

TEST_F(FramesTest, AFrameComingIntoViewGoesInFrontAndErrorsStayInFrontOfAll)
{
    station->act([this] { station->control("Form5")->visible = true; });
    window->refresh();
    askForRecipePassword();
    EXPECT_GT(stacking(frame("Form2")), stacking(frame("Form5")));

    window->errorBox()->showMessage(QStringLiteral("Unable to write to Vantor.ini"));
    station->act([this] { station->control("Form4")->visible = true; });
    window->refresh();
    EXPECT_GT(stacking(frame("Form4")), stacking(frame("Form2")));
    EXPECT_GT(stacking(window->errorBox()), stacking(frame("Form4")));
}

// The message says what happened and names the file; the path beneath it, smaller, wraps
// at its slashes and stays whole inside the box however deep the directory.
TEST_F(FramesTest, AnErrorShowsTheFullPathSmallerUnderItsMessage)
{
    window->show();
    gui::ErrorBox *box = window->errorBox();
    const QString said = QStringLiteral("Файл рецептов Recepts.edb повреждён: рецепты недоступны, "
                                        "файл не изменён");
    QString path;
    for (int i = 0; i < 12; ++i)
        path += QStringLiteral("/участок%1").arg(i);
    path += QStringLiteral("/Recepts.edb");
    box->showMessage(said + QLatin1Char('\n') + path);
    box->showMessage(QStringLiteral("Unable to write to /tmp/Vantor.ini"));
    QCoreApplication::processEvents();

    auto *message = box->findChild<QLabel *>(QStringLiteral("message"));
    auto *detail = box->findChild<QLabel *>(QStringLiteral("detail"));
    ASSERT_TRUE(message && detail);
    EXPECT_EQ(message->text(), said);
    EXPECT_FALSE(detail->isHidden());
    EXPECT_EQ(QString(detail->text()).remove(QChar(0x200B)), path);
    EXPECT_LT(QFontInfo(detail->font()).pixelSize(), QFontInfo(message->font()).pixelSize());
    const QRect inside = detail->parentWidget()->rect();
    const QRect shown(detail->mapTo(detail->parentWidget(), QPoint(0, 0)), detail->size());
    EXPECT_TRUE(inside.contains(shown)) << "the path runs out of the box";
    EXPECT_GE(detail->height(), detail->heightForWidth(detail->width())) << "the path is cut";

    // A message of one line shows alone.
    box->dismiss();
    QCoreApplication::processEvents();
    EXPECT_EQ(message->text(), QStringLiteral("Unable to write to /tmp/Vantor.ini"));
    EXPECT_TRUE(detail->isHidden());
}
