#include "recipe_browser.h"

#include "../main_form.h"
#include "../production/batch_state.h"
#include "recipe_editor.h"
#include "recipe_table.h"

namespace vantor {

RecipeBrowser::RecipeBrowser(MainForm &form, BatchState &batch, RecipeTable &recipes,
                             RecipeEditor &editor)
    : m_form(form)
    , m_batch(batch)
    , m_recipes(recipes)
    , m_editor(editor)
{
    form.iSwitchRocker3Way1.onUpClick = [this] { m_recipes.Prior(); };
    form.iSwitchRocker3Way1.onDownClick = [this] { m_recipes.Next(); };
    form.dxfColorButton8.onClick = [this] { dxfColorButton8Click(); };
    form.dxfCB9.onClick = [this] { openEditor(true); };
    form.dxfCB10.onClick = [this] { openEditor(false); };
    // No question asked; an empty table says there is nothing to delete.
    form.dxfCB11.onClick = [this] { m_recipes.Delete(); };
}

void RecipeBrowser::dxfColorButton8Click()
{
    m_batch.SelectedRecipe = m_recipes.current().NAME;
    m_form.LWork.caption = m_batch.SelectedRecipe;
    m_form.iSL1.setActive(true);
    m_form.PageControl1.page = 0;
}

void RecipeBrowser::openEditor(bool newRecipe)
{
    m_form.form1.enabled = false;
    m_editor.open(newRecipe);
}

} // namespace vantor
