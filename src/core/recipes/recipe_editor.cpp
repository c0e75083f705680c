/*
 * Runs the recipe editor that slides in from the right. open fills the controls from a blank or
 * the current recipe and starts a timer that moves the form 30 each tick until it sits at
 * ShownLeft. Each bin, mixing or unloading switch asks for its value on the keyboard when turned
 * on and zeroes it when turned off. Keyboard results come back through the registered modes.
 * "ЗАПИСАТЬ" checks the total weight and, for a new recipe, the name, then posts the record; both
 * buttons end by restarting the timer, which slides the form back out.
 */
#include "recipe_editor.h"

#include "../clock.h"
#include "../keyboard/keyboard.h"
#include "recipe_table.h"

namespace vantor {

namespace {
// Largest total of the four bin weights that may be stored.
constexpr long long WeightLimit = 450;
// Left edge of the fully shown editor; the slide in snaps to it.
constexpr int ShownLeft = 450;
// Left edge beyond the right side, where every slide in starts and every slide out ends.
constexpr int OutsideLeft = 1025;
} // namespace

RecipeEditor::RecipeEditor(VirtualClock &clock, RecipeTable &recipes, Keyboard &keyboard,
                           Control &mainWindow)
    : m_recipes(recipes)
    , m_keyboard(keyboard)
    , m_mainWindow(mainWindow)
    , m_timer(clock.addTimer(20, [this] { slide(); }))
    , m_entries{
          {&iB1, &iSSB1, KeyboardMode::recipeWeight1, "ВВЕДИТЕ ВЕС!"},
          {&iB2, &iSSB2, KeyboardMode::recipeWeight1 + 1, "ВВЕДИТЕ ВЕС!"},
          {&iB3, &iSSB3, KeyboardMode::recipeWeight1 + 2, "ВВЕДИТЕ ВЕС!"},
          {&iB4, &iSSB4, KeyboardMode::recipeWeight4, "ВВЕДИТЕ ВЕС!"},
          {&iMIX, &iSSMIX, KeyboardMode::mixingTime, "ВВЕДИТЕ ВРЕМЯ В СЕКУНДАХ!"},
          {&iUNLD, &iSSUNLD, KeyboardMode::unloadTime, "ВВЕДИТЕ ВРЕМЯ В СЕКУНДАХ!"},
      }
{
    for (const ValueEntry &e : m_entries) {
        // The handlers keep references into m_entries, so the vector must not grow or reallocate
        // after this loop.
        e.toggle->onChange = [this, &e] { valueSwitchChanged(e); };
        keyboard.registerMode(
            e.mode, {[this, &e] { StoreRecipeValue(e); }, [&e] { e.toggle->setActive(false); }});
    }
    keyboard.registerMode(KeyboardMode::recipeName, {[this] { StoreRecipeName(); }, {}});
    Panel2.onClick = [this] { nameClick(); };
    Label1.onClick = [this] { nameClick(); };
    dxfColorButton2.onClick = [this] { dxfColorButton2Click(); };
    dxfColorButton1.onClick = [this] { dxfColorButton1Click(); };
    warningOk.onClick = [this] { closeWarning(); };
}

void RecipeEditor::open(bool newRecipe)
{
    // An editor still sliding out is put away at once, so the new one starts clean.
    if (EditorOpen)
        finishSlideOut();
    NewRecipe = newRecipe;
    fill();
    Panel1.enabled = true;
    form.left = OutsideLeft;
    form.top = 52;
    form.visible = true;
    // With m_in false, the timer slides the form in.
    m_timer.setEnabled(true);
}

void RecipeEditor::fill()
{
    // Read first: a recipe deleted by another program meanwhile leaves the editor closed.
    const Recipe r = NewRecipe ? Recipe{} : m_recipes.current();
    EditorOpen = true;
    // valueSwitchChanged returns at once while m_loading is set, so switches set here open no
    // keyboard.
    m_loading = true;
    Label1.caption = r.NAME;
    for (int i = 0; i < 4; ++i) {
        m_entries[static_cast<std::size_t>(i)].toggle->setActive(
            r.BUN[static_cast<std::size_t>(i)]);
        m_entries[static_cast<std::size_t>(i)].display->value = r.W[static_cast<std::size_t>(i)];
    }
    iADD.setActive(r.ADD);
    iMIX.setActive(r.MIX);
    iSSMIX.value = r.TIME;
    iUNLD.setActive(r.UNLD);
    iSSUNLD.value = r.TUNLD;
    m_loading = false;
}

void RecipeEditor::valueSwitchChanged(const ValueEntry &entry)
{
    if (m_loading)
        return;
    if (entry.toggle->active()) {
        m_keyboard.request(entry.mode, true, entry.prompt, Panel1);
    } else {
        entry.display->value = 0;
    }
}

void RecipeEditor::StoreRecipeValue(const ValueEntry &entry)
{
    int v = 0;
    isWholeNumber(m_keyboard.EnteredText, &v);
    // A value that is not positive, such as "0" or "-3", turns the switch back off, and the old
    // value stays shown.
    if (v <= 0)
        entry.toggle->setActive(false);
    else
        entry.display->value = v;
}

void RecipeEditor::StoreRecipeName()
{
    Label1.caption = m_keyboard.EnteredText;
}

void RecipeEditor::nameClick()
{
    // The name of a stored recipe is its key: it cannot be changed.
    if (!NewRecipe)
        return;
    m_keyboard.request(KeyboardMode::recipeName, false, "ВВЕДИТЕ НАЗВАНИЕ РЕЦЕПТА!", Panel1);
}

void RecipeEditor::dxfColorButton2Click()
{
    // Summed wide, so that four huge weights cannot wrap below the limit.
    long long sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += m_entries[static_cast<std::size_t>(i)].display->value;
    // Example: 200, 150 and 101 sum to 451 and are refused; a total of exactly 450 passes.
    if (sum > WeightLimit) {
        warn("СУММАРНЫЙ ВЕС СМЕСИ", "БОЛЬШЕ 450 КГ !");
        return;
    }
    if (NewRecipe) {
        // Compared as it would be stored.
        const std::string name = cutName(Label1.caption);
        // An empty name stores nothing and shows no warning.
        if (name.empty())
            return;
        // The duplicate scan walks the table from its first record, moving the current record as
        // it goes.
        for (m_recipes.First(); !m_recipes.Eof(); m_recipes.Next()) {
            if (m_recipes.currentName() == name) {
                warn("РЕЦЕПТ С ТАКИМ НАЗВАНИЕМ", "УЖЕ ЕСТЬ В БАЗЕ ДАННЫХ !");
                return;
            }
        }
        // storeFields fills the table's buffer after Append or Edit, and Post follows in both
        // branches.
        m_recipes.Append();
        storeFields(name);
    } else {
        m_recipes.Edit();
        // A stored recipe's name goes back as it was filled, without cutName.
        storeFields(Label1.caption);
    }
    m_recipes.Post();
    m_mainWindow.enabled = true;
    // With m_in set, the timer slides the form out; a refusal above returns first and leaves the
    // editor in place.
    m_timer.setEnabled(true);
}

void RecipeEditor::storeFields(const std::string &name)
{
    Recipe &r = m_recipes.buffer();
    r.NAME = name;
    for (int i = 0; i < 4; ++i) {
        r.BUN[static_cast<std::size_t>(i)]
            = m_entries[static_cast<std::size_t>(i)].toggle->active();
        r.W[static_cast<std::size_t>(i)] = m_entries[static_cast<std::size_t>(i)].display->value;
    }
    r.ADD = iADD.active();
    r.MIX = iMIX.active();
    r.TIME = iSSMIX.value;
    r.UNLD = iUNLD.active();
    r.TUNLD = iSSUNLD.value;
}

void RecipeEditor::dxfColorButton1Click()
{
    // Cancel stores nothing and slides the form out the same way.
    m_mainWindow.enabled = true;
    m_timer.setEnabled(true);
}

void RecipeEditor::warn(const char *line1, const char *line2)
{
    // Warnings stack: each warn pushes a pair and shows the newest, and closeWarning pops it and
    // shows the one beneath, hiding the window once none is left.
    m_warnings.emplace_back(line1, line2);
    warningLabel1.caption = line1;
    warningLabel2.caption = line2;
    warning.visible = true;
}

void RecipeEditor::closeWarning()
{
    if (!m_warnings.empty())
        m_warnings.pop_back();
    warning.visible = !m_warnings.empty();
    if (warning.visible) {
        warningLabel1.caption = m_warnings.back().first;
        warningLabel2.caption = m_warnings.back().second;
    }
}

void RecipeEditor::slide()
{
    if (!m_in) {
        form.left -= 30;
        // From 1025, 18 ticks reach 485, the first value below 490, which snaps to 450.
        if (form.left < 490) {
            m_timer.setEnabled(false);
            form.left = ShownLeft;
            m_in = true;
        }
    } else {
        form.left += 30;
        // From 450, the 20th tick reaches 1050, the first value past 1025.
        if (form.left > OutsideLeft)
            finishSlideOut();
    }
}

void RecipeEditor::finishSlideOut()
{
    // open calls this too whenever EditorOpen is still set, resetting the slide without waiting
    // for the timer.
    m_timer.setEnabled(false);
    m_in = false;
    EditorOpen = false;
    form.visible = false;
}

} // namespace vantor
