/*
 * Tests a Station started in a temporary directory. It checks what the main form shows after
 * start-up from the settings file, and how the station's own clock drives the 500 ms refresh. It
 * also checks how touches reach controls and how damaged, locked or unwritable files are reported
 * through the error box while the plant keeps running. started() builds the station, hooks its
 * error box to the errors vector and only then starts it, so messages raised during start-up are
 * collected. A separate table-driven test checks the shape of every file message: a Russian first
 * line, with the full path alone on the second.
 */
#include "recipes/recipe_table.h"
#include "shell/cp1251.h"
#include "station.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sqlite3.h>
#include <string_view>

using namespace vantor;
using vantor::test::TempDir;

namespace {

struct StationTest : ::testing::Test
{
    TempDir dir;
    std::vector<std::string> errors;

    std::unique_ptr<Station> started()
    {
        auto s = std::make_unique<Station>(dir.path());
        s->setErrorBox([this](const std::string &m) { errors.push_back(m); });
        s->start();
        return s;
    }
};

} // namespace

TEST_F(StationTest, StartUpShowsTheStoredSetPointsAndReferenceValue)
{
    // 70%=0x50 reads as 80, 130%=abc falls back to its default, and 80% is absent, so it keeps its
    // default too.
    dir.write("Vantor.ini", utf8ToCp1251("[Печь]\n70%=0x50\n130%=abc\n[ВЕСЫ]\nЭталон=450\n"));
    auto s = started();
    EXPECT_EQ(s->form().iTemp0.value, 80);
    EXPECT_EQ(s->form().iTemp1.value, 60);
    EXPECT_EQ(s->form().iTemp6.value, 110);
    EXPECT_EQ(s->form().iSSet.value, 450);
    EXPECT_TRUE(errors.empty());
    // Start-up creates the recipe file when it is missing.
    EXPECT_TRUE(std::filesystem::exists(dir.file("Recepts.edb")));
}

TEST_F(StationTest, TheFirstRefreshDrawsTheInputsAndTheTimersRun)
{
    auto s = started();
    const MainForm &f = s->form();
    EXPECT_FALSE(f.iLLMIX.active) << "layout state before the first tick";
    // At 499 ms the first 500 ms timer has not fired yet; one more millisecond fires it.
    s->advance(499);
    EXPECT_FALSE(f.iLLMIX.active);
    s->advance(1);
    EXPECT_TRUE(f.iLLMIX.active);
    EXPECT_EQ(f.iSST.value, 85);
    EXPECT_EQ(s->plant().ShownInWord, 0xD4AA);
}

TEST_F(StationTest, TheHatchButtonsMoveTheHatchShownAfterTheNextRefresh)
{
    auto s = started();
    s->advance(500);
    // The touch changes the plant's input word at once, but the form shows the change only after
    // the next 500 ms refresh.
    s->touch("Button1");
    EXPECT_FALSE(TestBit(in::HatchClosed, s->plant().InWord));
    EXPECT_TRUE(s->form().iLLMIX.active);
    s->advance(500);
    EXPECT_FALSE(s->form().iLLMIX.active);
    s->touch("Button9");
    s->advance(500);
    EXPECT_TRUE(s->form().iLLMIX.active);
}

TEST_F(StationTest, TouchesOnDisabledOrHiddenControlsDoNothing)
{
    auto s = started();
    s->advance(500);
    // touch returns true for any control it knows, even when the touch has no effect; only an
    // unknown name gives false, as the last check shows.
    EXPECT_TRUE(s->touch("iSL1")); // disabled at start
    EXPECT_TRUE(s->form().iSL1.active());
    s->touch("iSRB1"); // on the control page, which is not shown
    EXPECT_FALSE(s->form().iSRB1.active());
    // The hidden control set no output bit.
    EXPECT_EQ(s->plant().OutWord, 0);
    s->touch("Form3.dxfColorButton2"); // the editor is not open
    s->touch("Form2.Button51"); // nor is the keyboard
    EXPECT_EQ(s->keyboard().EnteredText, "");
    s->touch("StartB"); // no recipe chosen: the start is refused without a word
    EXPECT_FALSE(s->keyboard().form.visible);
    EXPECT_TRUE(s->form().form1.enabled);
    EXPECT_FALSE(s->touch("NoSuchControl"));
}

TEST_F(StationTest, ADamagedRecipeFileIsReportedAndThePlantStillRuns)
{
    dir.write("Recepts.edb", "garbage");
    auto s = started();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Recepts.edb"), std::string::npos);
    s->advance(500);
    EXPECT_EQ(s->form().iSST.value, 85);
    // close still succeeds, and the damaged recipe file is left byte for byte as it was.
    EXPECT_TRUE(s->close());
    EXPECT_EQ(dir.read("Recepts.edb"), "garbage");
}

TEST_F(StationTest, AnUnwritableSettingsFileKeepsTheProgramRunning)
{
    // A directory in the settings file's place makes both the load and the save fail.
    std::filesystem::create_directory(dir.file("Vantor.ini"));
    auto s = started();
    ASSERT_EQ(errors.size(), 1u) << "it cannot be read either";
    // close returns false when the settings cannot be written, and the station does not end, so
    // its refresh keeps running.
    EXPECT_FALSE(s->close());
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Unable to write to " + dir.file("Vantor.ini"));
    EXPECT_FALSE(s->ended());
    s->advance(500);
    EXPECT_EQ(s->form().iSST.value, 85);
}

TEST_F(StationTest, ClosingWritesTheSettingsAndEnds)
{
    auto s = started();
    s->advance(500);
    // OFFButton closes the station, which writes the settings before it ends.
    s->touch("OFFButton");
    EXPECT_TRUE(s->ended());
    const std::string ini = cp1251ToUtf8(dir.read("Vantor.ini"));
    EXPECT_NE(ini.find("А1=54442"), std::string::npos);
    // Keys the program never writes, such as the zero weight, do not appear in a file it created.
    EXPECT_EQ(ini.find("Вес нуля"), std::string::npos);
}

TEST_F(StationTest, ARecipeFileLockedAtStartUpIsTriedAgainWhenTheRecipePageOpens)
{
    {
        RecipeTable table(dir.file("Recepts.edb"));
        table.setUp();
        table.open();
        table.Append();
        table.buffer().NAME = "А";
        table.Post();
    }
    sqlite3 *other = nullptr;
    sqlite3_open(dir.file("Recepts.edb").c_str(), &other);
    // An exclusive transaction held by a second connection keeps the station from reading the file
    // at start-up.
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
    auto s = started();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("занят другой программой"), std::string::npos) << errors[0];

    // Opening the recipe page retries the file; the retry fails again and adds a second message.
    s->touch("iSL2");
    EXPECT_EQ(s->form().PageControl1.page, 1) << "the page shows, empty";
    EXPECT_TRUE(s->form().DBGrid1.shownRows().empty());
    EXPECT_EQ(errors.size(), 2u);

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Leaving and reopening the page retries after the lock is released; this time the rows load
    // and no message is added.
    s->touch("iSL1");
    s->touch("iSL2");
    EXPECT_EQ(s->form().DBGrid1.shownRows(), (std::vector<std::string>{"А"}));
    EXPECT_EQ(errors.size(), 2u);
}

// What the station itself tells the operator about a file: one short line in Russian that
// names the file by its name, and the full path alone on the next line.
TEST(StationMessages, AFileIsNamedInRussianWithItsFullPathBeneath)
{
    // Opens the recipe page and presses dxfCB12. It then types 593 on the on-screen keyboard,
    // which is the default recipe password in the settings tests, confirms, and lets a second
    // pass.
    const auto openRecipeLock = [](Station &s) {
        s.touch("iSL2");
        s.touch("dxfCB12");
        for (const char *digit : {"5", "9", "3"})
            s.touch("Form2." + Keyboard::keyFor(digit));
        s.touch("Form2.Button51");
        s.advance(1000);
    };
    // Each case either prepares files before the start or acts after it, and must produce exactly
    // one message.
    const struct
    {
        const char *file;
        std::function<void(const TempDir &)> prepare;
        std::function<void(Station &)> act;
        const char *said; // how the first line begins
    } cases[] = {
        {"Recepts.edb", [](const TempDir &d) { d.write("Recepts.edb", "garbage"); }, nullptr,
         "Файл рецептов Recepts.edb не является базой данных: рецепты недоступны, файл не "
         "изменён"},
        {"Recepts.edb", nullptr,
         [&](Station &s) {
             openRecipeLock(s);
             // dxfCB11 pressed on an empty recipe file must give the empty-file message.
             s.touch("dxfCB11");
         },
         "Файл рецептов Recepts.edb пуст: удалять нечего"},
        {"Recepts.edb", nullptr,
         [&](Station &s) {
             openRecipeLock(s);
             s.touch("dxfCB10");
             // Lets a second pass after dxfCB10 before touching the editor's button.
             s.advance(1000);
             s.touch("Form3.dxfColorButton2");
         },
         "Файл рецептов Recepts.edb пуст: изменять нечего"},
        {"Vantor.ini",
         [](const TempDir &d) { std::filesystem::create_directory(d.file("Vantor.ini")); }, nullptr,
         "Файл настроек Vantor.ini не читается: "},
        {"Vantor.ini", [](const TempDir &d) { d.write("Vantor.ini", "[Печь]\n70%=75\n"); }, nullptr,
         "Файл настроек Vantor.ini сохранён в UTF-8: "},
        {"Vantor.ini",
         [](const TempDir &d) { d.write("Vantor.ini", utf8ToCp1251("[Печь]\nмусор\n")); }, nullptr,
         "Файл настроек Vantor.ini, строка 2: не раздел и не ключ"},
    };
    // Each case gets its own directory and station, so messages never mix between cases.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.said);
        TempDir dir;
        if (c.prepare)
            c.prepare(dir);
        std::vector<std::string> errors;
        Station s(dir.path());
        s.setErrorBox([&](const std::string &m) { errors.push_back(m); });
        s.start();
        if (c.act)
            c.act(s);
        ASSERT_EQ(errors.size(), 1u);
        const std::string &message = errors[0];
        const auto lineEnd = message.find('\n');
        ASSERT_NE(lineEnd, std::string::npos) << message;
        const std::string line = message.substr(0, lineEnd);
        // The second line must be exactly the full path.
        EXPECT_EQ(message.substr(lineEnd + 1), dir.file(c.file));
        EXPECT_EQ(line.rfind(c.said, 0), 0u) << line;
        // The directory path must not leak into the first line.
        EXPECT_EQ(line.find(dir.path()), std::string::npos) << "the path belongs below";
        // No English: the only Latin letters are in names.
        std::string rest = line;
        // Only the first occurrence of the file name and of each encoding name is removed before
        // the search for Latin letters.
        for (const std::string_view name : {std::string_view(c.file), std::string_view("UTF-8"),
                                            std::string_view("Windows-1251")}) {
            if (const auto at = rest.find(name); at != std::string::npos)
                rest.erase(at, name.size());
        }
        EXPECT_EQ(rest.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << line;
    }
}
