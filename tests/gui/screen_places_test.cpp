#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <string>
#include <vector>

#include "shell/cp1251.h"
#include "station_window.h"

using namespace vantor;

namespace {

// One line of the end-to-end tests' table of screen places.
struct Place
{
    QString frame; // "Form1" for the main form, else the frame's window
    QString control;
    QPoint at;
    int line;
};

std::string text(const QPoint &p)
{
    return std::to_string(p.x()) + "," + std::to_string(p.y());
}

std::vector<Place> readPlaces()
{
    std::vector<Place> places;
    QFile file(QStringLiteral(VANTOR_SCREEN_PLACES));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << VANTOR_SCREEN_PLACES;
    QTextStream in(&file);
    static const QRegularExpression entry(
        QStringLiteral(R"(^(?:(Form[2-5])\.)?(\w+)\s+(\d+)\s+(\d+)\s*(?:#.*)?$)"));
    for (int number = 1; !in.atEnd(); ++number) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QRegularExpressionMatch m = entry.match(line);
        EXPECT_TRUE(m.hasMatch()) << "line " << number << ": " << line.toStdString();
        if (!m.hasMatch())
            continue;
        places.push_back({m.captured(1).isEmpty() ? QStringLiteral("Form1") : m.captured(1),
                          m.captured(2),
                          {m.captured(3).toInt(), m.captured(4).toInt()},
                          number});
    }
    return places;
}

// The window brought through the scenes in which every control of the table is in front:
// the resume offer, the mimic, the recipe page, the keyboard over it, the editor, its warning,
// the calibration, oven and control pages. In each scene the places of the frontmost window
// are checked.
class ScreenPlacesTest : public StationWindow
{
protected:
    void prepareDirectory(const QString &dir) override
    {
        // A run left at shutdown, so that the first sequencer tick offers to resume it.
        QFile ini(dir + QStringLiteral("/Vantor.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(utf8ToCp1251("[Производство]\r\nРабота=1\r\nРецепт=СМЕСЬ\r\n").c_str());
    }

    // The frame in front, or the main form when no frame is shown.
    QString front() const
    {
        QString name = QStringLiteral("Form1");
        for (QObject *child : window->children()) {
            auto *w = qobject_cast<QWidget *>(child);
            if (w && w != window->content() && !w->isHidden()
                && w->objectName().startsWith(QLatin1String("Form")))
                name = w->objectName();
        }
        return name;
    }

    // Checks each place not yet checked whose control is shown in the frontmost window: the
    // place is the centre of the control's widget, and a touch there lands on that widget.
    void checkScene(const char *scene)
    {
        const QString shown = front();
        for (auto it = m_unchecked.begin(); it != m_unchecked.end();) {
            const Place &p = *it;
            QWidget *w
                = p.frame == shown ? widget(p.control.toLatin1(), p.frame.toLatin1()) : nullptr;
            if (!w || !w->isVisibleTo(window.get())) {
                ++it;
                continue;
            }
            const std::string name = (p.frame + QLatin1Char('.') + p.control).toStdString();
            EXPECT_EQ(frame(p.frame.toLatin1())->findChildren<QWidget *>(p.control).size(), 1)
                << name << " is not one widget";
            const QPoint centre = w->mapTo(window.get(), w->rect().center());
            EXPECT_EQ(text(p.at), text(centre))
                << name << " (line " << p.line << ") in the scene " << scene;
            QWidget *hit = window->childAt(p.at);
            EXPECT_TRUE(hit == w || w->isAncestorOf(hit))
                << "a touch at the place of " << name << " lands on "
                << (hit ? hit->objectName().toStdString() : "nothing") << " in the scene " << scene;
            it = m_unchecked.erase(it);
        }
    }

    void press(std::initializer_list<const char *> keys) const
    {
        for (const char *key : keys)
            click(key, "Form2");
    }

    // Long enough for the keyboard or the editor to finish sliding.
    void settle() const { advance(500); }

    std::vector<Place> m_unchecked = readPlaces();
};

} // namespace

TEST_F(ScreenPlacesTest, EveryPlaceIsTheCentreOfItsControlWhereItIsTouched)
{
    ASSERT_GT(m_unchecked.size(), 50U);
    advance(1000);
    ASSERT_EQ(front(), QStringLiteral("Form5"));
    checkScene("resume offer");
    click("dxfColorButton2", "Form5");
    checkScene("mimic");

    click("iSL2");
    checkScene("recipe page");
    click("dxfCB12");
    settle();
    checkScene("keyboard");
    press({"Button5", "Button9", "Button3", "Button51"});
    settle();
    click("dxfCB9");
    settle();
    checkScene("editor");

    // Over 450 kg in bin 1 brings up the warning.
    click("iB1", "Form3");
    settle();
    press({"Button4", "Button5", "Button1", "Button51"});
    settle();
    click("dxfColorButton2", "Form3");
    checkScene("warning");
    click("dxfColorButton1", "Form4");
    click("dxfColorButton1", "Form3");
    settle();

    for (const char *page : {"iSL3", "iSL4", "iSL5"}) {
        click(page);
        checkScene(page);
    }
    for (const Place &p : m_unchecked) {
        ADD_FAILURE() << (p.frame + QLatin1Char('.') + p.control).toStdString() << " (line "
                      << p.line << ") never came into view";
    }
}
