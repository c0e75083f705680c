/*
 * Drives the on-screen keyboard with a virtual clock. A request names a mode, whether the entry
 * must be a whole number, a prompt and the control that asked. The keyboard then disables that
 * control, slides up and takes key touches into Edit1. On Enter or Escape it runs the callbacks
 * registered for the mode, gives the control back and slides down. The fixture's press touches
 * keys by button name, and each clock advance moves the slide. Whole-number parsing and the
 * character-to-key table are checked on their own.
 */
#include "clock.h"
#include "keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

using namespace vantor;

TEST(WholeNumber, AcceptsBlanksSignAndDigitsWithinThirtyTwoBits)
{
    // Leading blanks pass, but a trailing blank, a blank after the sign, a lone sign, a fraction
    // and any value beyond 32 bits are refused. The smallest int is written as -2147483647 - 1 so
    // it stays an int, since the literal 2147483648 does not fit int.
    const struct
    {
        const char *text;
        bool whole;
        // Compared only when whole is true.
        int value;
    } cases[] = {
        {"0", true, 0},
        {"125", true, 125},
        {"  7", true, 7},
        {"+12", true, 12},
        {"-3", true, -3},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"", false, 0},
        {"   ", false, 0},
        {"12 ", false, 0},
        {"А", false, 0},
        {"1.5", false, 0},
        {"+", false, 0},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"- 1", false, 0},
        {"№1", false, 0},
    };
    for (const auto &c : cases) {
        int value = 0;
        // The text is quoted in the failure message so the empty and blank-only cases can be told
        // apart.
        EXPECT_EQ(isWholeNumber(c.text, &value), c.whole) << '"' << c.text << '"';
        if (c.whole) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

namespace {

struct KeyboardTest : ::testing::Test
{
    // One slide step. Fifteen steps carry the form from top 780 to 480, 20 pixels a step.
    static constexpr std::int64_t slideTickMs = 20;

    VirtualClock clock;
    Control mainWindow{"Form1"};
    // Built on the virtual clock, so the form moves only when the test advances the clock.
    Keyboard keyboard{clock};
    std::string log;

    void press(const std::string &button)
    {
        // Touches every child of the keyboard form that has this name. An unknown name touches
        // nothing.
        for (Control *c : keyboard.form.children()) {
            if (c->name() == button)
                c->touch();
        }
    }
    void requestFromMainWindow(KeyboardMode mode, bool numeric)
    {
        // The main window is the requester, so the request disables it and Enter or Escape gives
        // it back.
        keyboard.request(mode, numeric, "ПРОМПТ", mainWindow);
    }
};

} // namespace

TEST_F(KeyboardTest, SlidesUpInFifteenTicksAndDownPastSevenHundredSeventy)
{
    requestFromMainWindow(KeyboardMode::none, false);
    EXPECT_TRUE(keyboard.form.visible);
    EXPECT_EQ(keyboard.form.left, 2);
    EXPECT_EQ(keyboard.form.top, 780);
    // After 14 steps the top is 780 - 14 * 20 = 500. The 15th step reaches 480, and more time
    // leaves it there.
    clock.advance(14 * slideTickMs);
    EXPECT_EQ(keyboard.form.top, 500);
    clock.advance(slideTickMs);
    EXPECT_EQ(keyboard.form.top, 480);
    clock.advance(1000);
    EXPECT_EQ(keyboard.form.top, 480);

    press("Button51"); // a mode without an effect: the text is stored all the same
    EXPECT_EQ(keyboard.EnteredText, "");
    EXPECT_TRUE(mainWindow.enabled);
    // The form moves down at the same rate: 480 + 14 * 20 = 760 keeps it visible. The next step
    // would pass 770, so it hides the form instead.
    clock.advance(14 * slideTickMs);
    EXPECT_EQ(keyboard.form.top, 760);
    EXPECT_TRUE(keyboard.form.visible);
    clock.advance(slideTickMs);
    EXPECT_FALSE(keyboard.form.visible);
}

TEST_F(KeyboardTest, EnterDispatchesByModeAndEscapeRunsTheModesUndo)
{
    keyboard.registerMode(
        KeyboardMode::mixingTime,
        {[this] { log += "enter:" + keyboard.EnteredText + ";"; }, [this] { log += "escape;"; }});
    requestFromMainWindow(KeyboardMode::mixingTime, false);
    clock.advance(300);
    press("Button27"); // А
    press("Button50"); // space
    press("Button45"); // №
    press("Button3");
    EXPECT_EQ(keyboard.Edit1.caption, "А №3");
    // Each Button23 press removes one character, the multibyte № included, so two presses take "А
    // №3" back to "А ".
    press("Button23");
    press("Button23");
    EXPECT_EQ(keyboard.Edit1.caption, "А ");
    // Button51 is Enter. It runs the mode's first callback with EnteredText already holding the
    // typed text.
    press("Button51");
    EXPECT_EQ(log, "enter:А ;");

    requestFromMainWindow(KeyboardMode::mixingTime, false);
    EXPECT_EQ(keyboard.Edit1.caption, "") << "every opening starts empty";
    // Button52 is Escape. It runs the mode's second callback.
    press("Button52");
    EXPECT_EQ(log, "enter:А ;escape;");
    EXPECT_EQ(keyboard.EnteredText, "А ") << "ESC keeps the last confirmed text";
    EXPECT_TRUE(mainWindow.enabled);
}

TEST_F(KeyboardTest, ANumericEntryRefusesAnythingButAWholeNumberAndStaysUp)
{
    int entered = 0;
    keyboard.registerMode(KeyboardMode::batchCount, {[&] { ++entered; }, {}});
    requestFromMainWindow(KeyboardMode::batchCount, true);
    clock.advance(300);
    // Enter is refused both on an empty field and on ".". The field is cleared, no callback runs,
    // the requester stays disabled and the keyboard stays at the top.
    press("Button51");
    press("Button44"); // .
    press("Button51");
    EXPECT_EQ(keyboard.Edit1.caption, "");
    EXPECT_EQ(entered, 0);
    EXPECT_FALSE(mainWindow.enabled);
    clock.advance(1000);
    EXPECT_EQ(keyboard.form.top, 480);
}

TEST_F(KeyboardTest, AnEntryWhoseEffectRefusesStillSlidesDown)
{
    keyboard.registerMode(KeyboardMode::batchCount,
                          {[] { throw std::runtime_error("процесс уже идёт"); }, {}});
    requestFromMainWindow(KeyboardMode::batchCount, true);
    clock.advance(300);
    press("Button3");
    // The callback's exception comes out of press. Even so, the requester is already enabled and
    // the slide down still runs its 15 steps.
    EXPECT_THROW(press("Button51"), std::runtime_error);
    EXPECT_TRUE(mainWindow.enabled);
    clock.advance(15 * slideTickMs);
    EXPECT_FALSE(keyboard.form.visible);
}

TEST_F(KeyboardTest, EnterWhileRisingRunsTheEffectAndStaysUp)
{
    int entered = 0;
    keyboard.registerMode(KeyboardMode::ovenSetPoint70, {[&] { ++entered; }, {}});
    requestFromMainWindow(KeyboardMode::ovenSetPoint70, false);
    // Enter comes 100 ms, five steps, into the rise. It runs the effect and frees the requester,
    // but the rise finishes and the form stays up.
    clock.advance(100);
    press("Button51");
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(mainWindow.enabled);
    clock.advance(1000);
    EXPECT_TRUE(keyboard.form.visible);
    EXPECT_EQ(keyboard.form.top, 480);
}

TEST_F(KeyboardTest, GivesBackExactlyTheWindowItsRequestDisabled)
{
    // The editor's panel asks while the editor keeps the main window disabled.
    Control editorPanel{"Panel1"};
    mainWindow.enabled = false;
    // The main window is disabled beforehand, so each pass checks that Escape and Enter re-enable
    // only the panel that asked.
    for (const char *key : {"Button52", "Button51"}) {
        keyboard.request(KeyboardMode::recipeName, false, "ПРОМПТ", editorPanel);
        EXPECT_FALSE(editorPanel.enabled);
        press(key);
        EXPECT_TRUE(editorPanel.enabled) << key;
        EXPECT_FALSE(mainWindow.enabled) << key;
    }

    // And a main-window control asks while some other frame is still open.
    requestFromMainWindow(KeyboardMode::none, false);
    // Enter enables the requesting main window, whatever state that window had before the request.
    press("Button51");
    EXPECT_TRUE(mainWindow.enabled);
}

// The check reads what was typed; what ВВОД keeps for everyone else is the marks.
TEST_F(KeyboardTest, APasswordShowsOneMarkPerCharacterAndEntersWhatWasTyped)
{
    std::string entered;
    // The third member marks the mode as a password. typed() gives the real characters, while
    // Edit1 and EnteredText hold one '*' each.
    keyboard.registerMode(KeyboardMode::recipeLockPassword,
                          {[&] { entered = keyboard.typed(); }, {}, true});
    requestFromMainWindow(KeyboardMode::recipeLockPassword, false);
    for (const char *key : {"Button5", "Button27", "Button45", "Button3"}) // 5 А № 3
        press(key);
    // Four marks for four characters, although А and № each take more than one byte.
    EXPECT_EQ(keyboard.Edit1.caption, "****");
    press("Button23");
    EXPECT_EQ(keyboard.Edit1.caption, "***");
    press("Button51");
    EXPECT_EQ(entered, "5А№");
    EXPECT_EQ(keyboard.EnteredText, "***");

    // The next entry that is not a password shows its text again.
    requestFromMainWindow(KeyboardMode::none, false);
    press("Button27");
    EXPECT_EQ(keyboard.Edit1.caption, "А");
}

TEST_F(KeyboardTest, OpeningWhileTheLastOneSlidesDownStartsAFreshSlide)
{
    requestFromMainWindow(KeyboardMode::none, false);
    clock.advance(300);
    press("Button51");
    // Five steps down puts the top at 580. The new request moves it back to 780 and starts a full
    // 15-step rise.
    clock.advance(100); // halfway down
    requestFromMainWindow(KeyboardMode::none, false);
    EXPECT_EQ(keyboard.form.top, 780);
    clock.advance(300);
    EXPECT_EQ(keyboard.form.top, 480);
    clock.advance(1000);
    EXPECT_TRUE(keyboard.form.visible) << "the old slide-down must not carry the new one away";
}

TEST_F(KeyboardTest, AModeHasOneRequesterOnly)
{
    keyboard.registerMode(KeyboardMode::batchCount, {[] {}, {}});
    // Registering a mode a second time throws logic_error.
    EXPECT_THROW(keyboard.registerMode(KeyboardMode::batchCount, {[] {}, {}}), std::logic_error);
}

TEST(KeyboardKeys, EveryCharacterHasOneKey)
{
    EXPECT_EQ(Keyboard::keyFor("Й"), "Button11");
    EXPECT_EQ(Keyboard::keyFor("Э"), "Button34");
    EXPECT_EQ(Keyboard::keyFor("№"), "Button45");
    EXPECT_EQ(Keyboard::keyFor("0"), "Button10");
    EXPECT_EQ(Keyboard::keyFor(" "), "Button50");
    // A character with no key maps to an empty name.
    EXPECT_EQ(Keyboard::keyFor("Ё"), "");
    EXPECT_EQ(Keyboard::keyFor("а"), "");
    EXPECT_EQ(Keyboard::keyFor("-"), "");
}
