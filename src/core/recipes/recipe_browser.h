#pragma once

namespace vantor {

struct MainForm;
struct BatchState;
class RecipeTable;
class RecipeEditor;

// The recipe page: walks the table with the three-way rocker, chooses the highlighted
// recipe for production, deletes it, and opens the editor.
class RecipeBrowser
{
public:
    RecipeBrowser(MainForm &form, BatchState &batch, RecipeTable &recipes, RecipeEditor &editor);

private:
    void dxfColorButton8Click();
    void openEditor(bool newRecipe);

    MainForm &m_form;
    BatchState &m_batch;
    RecipeTable &m_recipes;
    RecipeEditor &m_editor;
};

} // namespace vantor
