#include "recipe_browser.h"

#include "../main_form.h"
#include "../production/batch_state.h"
#include "../shell/mode_switches.h"
#include "recipe_editor.h"
#include "recipe_table.h"

namespace vantor {

RecipeBrowser::RecipeBrowser(RecipeBrowserControls &controls, Links links, BatchState &batch,
                             RecipeTable &recipes)
    : m_c(controls)
    , m_links(links)
    , m_batch(batch)
    , m_recipes(recipes)
{
    m_c.iSwitchRocker3Way1.onUpClick = [this] { m_recipes.Prior(); };
    m_c.iSwitchRocker3Way1.onDownClick = [this] { m_recipes.Next(); };
    m_c.DBGrid1.onRowClick = [this](int row) { stepToRow(row); };
    m_c.dxfColorButton8.onClick = [this] { dxfColorButton8Click(); };
    m_c.dxfCB9.onClick = [this] { openEditor(true); };
    m_c.dxfCB10.onClick = [this] { openEditor(false); };
    // No question asked; an empty table says there is nothing to delete.
    m_c.dxfCB11.onClick = [this] { m_recipes.Delete(); };
}

void RecipeBrowser::showTable()
{
    const bool open = m_recipes.isOpen();
    m_c.DBGrid1.showRows(open ? &m_recipes.names() : nullptr, m_recipes.revision());
    m_c.DBGrid1.current = open ? m_recipes.currentIndex() : -1;
}

// A touch on a row makes it current by the rocker's own steps, so that the table ends up
// exactly as stepping there would leave it. A touch below the last row finds no record.
void RecipeBrowser::stepToRow(int row)
{
    if (!m_recipes.isOpen() || row < 0 || row >= static_cast<int>(m_recipes.names().size()))
        return;
    while (m_recipes.currentIndex() < row)
        m_recipes.Next();
    while (m_recipes.currentIndex() > row)
        m_recipes.Prior();
}

void RecipeBrowser::dxfColorButton8Click()
{
    const Recipe recipe = m_recipes.current();
    if (const std::string refusal = refusalToProduce(recipe); !refusal.empty())
        throw TableError(refusal);
    m_batch.SelectedRecipe = recipe.NAME;
    m_links.modes.chooseProductionPage();
}

void RecipeBrowser::openEditor(bool newRecipe)
{
    m_links.editor.open(newRecipe);
    m_links.mainWindow.enabled = false;
}

} // namespace vantor
