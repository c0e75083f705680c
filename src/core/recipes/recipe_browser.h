#pragma once

namespace vantor {

struct RecipeBrowserControls;
struct BatchState;
class Control;
class RecipeTable;
class RecipeEditor;
class ModeSwitches;

// The recipe page: walks the table with the three-way rocker, chooses the highlighted
// recipe for production, deletes it, and opens the editor.
class RecipeBrowser
{
public:
    struct Links
    {
        Control &mainWindow;
        ModeSwitches &modes;
        RecipeEditor &editor;
    };
    RecipeBrowser(RecipeBrowserControls &controls, Links links, BatchState &batch,
                  RecipeTable &recipes);

    // After every event: the grid lists the open table and highlights its current row.
    void showTable();

private:
    void stepToRow(int row);
    void dxfColorButton8Click();
    void openEditor(bool newRecipe);

    RecipeBrowserControls &m_c;
    Links m_links;
    BatchState &m_batch;
    RecipeTable &m_recipes;
};

} // namespace vantor
