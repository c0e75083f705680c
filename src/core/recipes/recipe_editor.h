#pragma once

#include "../controls.h"
#include "../keyboard/keyboard_mode.h"

#include <string>
#include <utility>
#include <vector>

namespace vantor {

class VirtualClock;
class Timer;
class RecipeTable;
class Keyboard;

// The recipe editor (`Form3`), sliding in from the right edge, and its warning window
// (`Form4`). Every value is typed on the keyboard; "ЗАПИСАТЬ" checks and stores.
class RecipeEditor
{
public:
    RecipeEditor(VirtualClock &clock, RecipeTable &recipes, Keyboard &keyboard,
                 Control &mainWindow);

    // The browser has disabled the main window; creates the editor on a new recipe or on
    // the table's current record and slides it in.
    void open(bool newRecipe);

    bool EditorOpen = false;
    bool NewRecipe = false;

    Window form{"Form3", 1025, 52};
    Panel Panel1{"Panel1", &form, Color::clSilver};
    Label Label2{"Label2", &Panel1, "НАЗВАНИЕ РЕЦЕПТА"};
    Panel Panel2{"Panel2", &Panel1, Color::clBlack};
    Label Label1{"Label1", &Panel2};
    Panel dxfGroupBox1{"dxfGroupBox1", &Panel1, Color::clSilver, " БУНКЕР №1 "};
    Switch iB1{"iB1", &dxfGroupBox1};
    SevenSegmentControl iSSB1{"iSSB1", &dxfGroupBox1, 3};
    Panel dxfGroupBox2{"dxfGroupBox2", &Panel1, Color::clSilver, " БУНКЕР №2 "};
    Switch iB2{"iB2", &dxfGroupBox2};
    SevenSegmentControl iSSB2{"iSSB2", &dxfGroupBox2, 3};
    Panel dxfGroupBox3{"dxfGroupBox3", &Panel1, Color::clSilver, " БУНКЕР №3 "};
    Switch iB3{"iB3", &dxfGroupBox3};
    SevenSegmentControl iSSB3{"iSSB3", &dxfGroupBox3, 3};
    Panel dxfGroupBox4{"dxfGroupBox4", &Panel1, Color::clSilver, " БУНКЕР №4 "};
    Switch iB4{"iB4", &dxfGroupBox4};
    SevenSegmentControl iSSB4{"iSSB4", &dxfGroupBox4, 3};
    Panel dxfGroupBox5{"dxfGroupBox5", &Panel1, Color::clSilver, " ДОБАВКА "};
    Switch iADD{"iADD", &dxfGroupBox5};
    Panel dxfGroupBox6{"dxfGroupBox6", &Panel1, Color::clSilver, "ПЕРЕМЕШАТЬ"};
    Switch iMIX{"iMIX", &dxfGroupBox6};
    SevenSegmentControl iSSMIX{"iSSMIX", &dxfGroupBox6, 3};
    Panel dxfGroupBox7{"dxfGroupBox7", &Panel1, Color::clSilver, "ВРЕМЯ ВЫГРУЗКИ"};
    Switch iUNLD{"iUNLD", &dxfGroupBox7};
    SevenSegmentControl iSSUNLD{"iSSUNLD", &dxfGroupBox7, 3};
    ColorButtonControl dxfColorButton2{"dxfColorButton2", &Panel1, Color::clGreen, {"ЗАПИСАТЬ"}};
    ColorButtonControl dxfColorButton1{"dxfColorButton1", &Panel1, Color::clRed, {"ОТМЕНИТЬ"}};

    // The warning window; each refusal opens one more at the same place, "OK" closes the
    // one on top.
    Window warning{"Form4", 455, 60};
    Label warningLabel1{"Label1", &warning};
    Label warningLabel2{"Label2", &warning};
    ColorButtonControl warningOk{"dxfColorButton1", &warning, Color::clWhite, {"OK"}};

private:
    struct ValueEntry
    {
        Switch *toggle;
        SevenSegmentControl *display;
        KeyboardMode mode;
        const char *prompt;
    };

    void fill();
    void valueSwitchChanged(const ValueEntry &entry);
    void StoreRecipeValue(const ValueEntry &entry);
    void StoreRecipeName();
    void nameClick();
    void dxfColorButton2Click();
    void dxfColorButton1Click();
    void storeFields(const std::string &name);
    void warn(const char *line1, const char *line2);
    void closeWarning();
    void slide();
    void finishSlideOut();

    RecipeTable &m_recipes;
    Keyboard &m_keyboard;
    Control &m_mainWindow;
    Timer &m_timer;
    bool m_in = false; // slide state: outside, or in
    bool m_loading = false;
    std::vector<ValueEntry> m_entries;
    std::vector<std::pair<std::string, std::string>> m_warnings;
};

} // namespace vantor
