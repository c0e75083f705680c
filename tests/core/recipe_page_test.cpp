#include "station_fixture.h"

#include <sqlite3.h>

using namespace vantor;

namespace {

struct RecipePageTest : test::StationFixture
{
    void SetUp() override
    {
        for (const char *name : {"А", "Б", "В"}) {
            Recipe r;
            r.NAME = name;
            addRecipe(r);
        }
        start();
        touch("iSL2");
        touch("dxfCB12");
        type("593");
        enter();
        ASSERT_TRUE(form().dxfCB11.enabled);
    }
    void down() { station->rockerClick("iSwitchRocker3Way1", false); }
    // Another program changing the recipe file.
    void update(const char *sql)
    {
        sqlite3 *db = nullptr;
        sqlite3_open(dir.file("Recepts.edb").c_str(), &db);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    void up() { station->rockerClick("iSwitchRocker3Way1", true); }
    // A touch on the grid's row, 0 the first, as the panel sends it.
    void touchRow(int row) { station->rowClick("DBGrid1", row); }
};

} // namespace

TEST_F(RecipePageTest, DeletingTheLastOfSeveralRecipesLeavesTheNewLastHighlighted)
{
    down();
    down();
    ASSERT_EQ(form().DBGrid1.current, 2);
    touch("dxfCB11");
    EXPECT_EQ(form().DBGrid1.shownRows(), (std::vector<std::string>{"А", "Б"}));
    EXPECT_EQ(form().DBGrid1.current, 1);

    touch("dxfCB11");
    touch("dxfCB11");
    EXPECT_TRUE(form().DBGrid1.shownRows().empty());
    EXPECT_EQ(form().DBGrid1.current, -1) << "no row to highlight";
}

// The touched row becomes the current record by the rocker's own steps: the highlight,
// the record "ВЫБРАТЬ" takes and the end-of-table mark are what the rocker leaves.
TEST_F(RecipePageTest, ATouchOnARowMakesItCurrentAsTheRockerWould)
{
    const struct
    {
        int downs; // rocker steps down first; more than the rows leave the table at its end
        int touched;
        int current;
    } cases[] = {
        {0, 2, 2},  {2, 0, 0}, {1, 1, 1},
        {5, 1, 1},  {5, 2, 2}, {1, 3, 1}, // below the last row: nothing there
        {2, -1, 2},
    };
    const std::vector<std::string> names{"А", "Б", "В"};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.downs << " down, row " << c.touched);
        for (int i = 0; i < 3; ++i)
            up();
        for (int i = 0; i < c.downs; ++i)
            down();
        touchRow(c.touched);
        EXPECT_EQ(form().DBGrid1.current, c.current);
        EXPECT_EQ(station->recipeTable().currentName(), names[static_cast<std::size_t>(c.current)]);

        // The rocker, stepping from where it was to the same row, leaves the same table.
        const bool eofByTouch = station->recipeTable().Eof();
        for (int i = 0; i < 3; ++i)
            up();
        for (int i = 0; i < c.downs; ++i)
            down();
        for (int i = std::min(c.downs, 2); i < c.current; ++i)
            down();
        for (int i = std::min(c.downs, 2); i > c.current; --i)
            up();
        EXPECT_EQ(form().DBGrid1.current, c.current);
        EXPECT_EQ(station->recipeTable().Eof(), eofByTouch);
    }
    touchRow(1);
    touch("dxfColorButton8");
    EXPECT_EQ(batch().SelectedRecipe, "Б");
    EXPECT_TRUE(errors.empty());
}

// Under the open editor the recipe page takes no touch, a row no more than a button.
TEST_F(RecipePageTest, ARowTouchedUnderTheOpenEditorStaysWhereItWas)
{
    touch("dxfCB10");
    seconds(1);
    touchRow(2);
    EXPECT_EQ(form().DBGrid1.current, 0);
    touch("Form3.dxfColorButton1"); // "ОТМЕНИТЬ"
    seconds(1);
    touchRow(2);
    EXPECT_EQ(form().DBGrid1.current, 2);
}

// A main-window control touched while the editor still slides out: its keyboard gives the
// main window back, so the panel never ends with nothing that takes a touch.
TEST_F(RecipePageTest, AKeyboardOpenedWhileTheEditorSlidesOutGivesTheMainWindowBack)
{
    for (const char *closeEditor : {"Form3.dxfColorButton1", "Form3.dxfColorButton2"}) {
        touch("dxfCB10");
        seconds(1);
        touch(closeEditor);
        ASSERT_TRUE(station->editor().EditorOpen) << "still sliding out";
        touch("dxfCB12"); // "НОВЫЙ ПАРОЛЬ": the lock is open
        enter();
        EXPECT_TRUE(form().form1.enabled) << closeEditor;
        seconds(1);
        EXPECT_FALSE(station->editor().EditorOpen);
        EXPECT_TRUE(form().form1.enabled) << closeEditor;
    }
}

// A run started while the recipe page shows reads its recipe without moving the page:
// the grid keeps its rows and its highlighted row, and "УДАЛИТЬ" deletes that one.
TEST_F(RecipePageTest, ARunStartedFromTheRecipePageLeavesItsRowsAndCursorAlone)
{
    down();
    touch("dxfColorButton8"); // Б for production
    touch("iSL2");
    touch("dxfCB12");
    type("593");
    enter();
    seconds(1);
    down();
    down();
    touch("StartB");
    type("1");
    enter();
    ASSERT_TRUE(batch().Running);
    seconds(2);
    ASSERT_EQ(batch().recipe.NAME, "Б");
    EXPECT_EQ(form().DBGrid1.shownRows(), (std::vector<std::string>{"А", "Б", "В"}));
    EXPECT_EQ(form().DBGrid1.current, 2);

    touch("dxfCB11");
    EXPECT_EQ(form().DBGrid1.shownRows(), (std::vector<std::string>{"А", "Б"}));
    EXPECT_TRUE(errors.empty());
}

// A value the editor could not have written: the recipe is listed, "ВЫБРАТЬ" refuses it
// and says which field, and a run of a recipe changed so after it was chosen ends at once.
TEST_F(RecipePageTest, ARecipeWithAValueOutsideTheEditorsRangesIsNotProduced)
{
    update("UPDATE Recepts SET BUN1 = 1, W1 = -40 WHERE NAME = 'А'");
    touch("iSL1");
    touch("iSL2");
    EXPECT_EQ(form().DBGrid1.shownRows(), (std::vector<std::string>{"А", "Б", "В"}));
    touch("dxfColorButton8");
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "рецепт «А» не годится для производства: W1 = -40 вне допустимых пределов"}));
    EXPECT_EQ(batch().SelectedRecipe, "");
    EXPECT_TRUE(form().iSL2.active()) << "the page stays";

    update("UPDATE Recepts SET W1 = 40 WHERE NAME = 'А'");
    touch("iSL1");
    touch("iSL2");
    seconds(1);
    touch("dxfColorButton8");
    touch("StartB");
    type("2");
    enter();
    ASSERT_TRUE(batch().Running);
    update("UPDATE Recepts SET W1 = 4294967336 WHERE NAME = 'А'");
    seconds(2);
    EXPECT_FALSE(batch().Running);
    EXPECT_EQ(plant().OutWord, 0u) << "nothing was dosed";
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1],
              "рецепт «А» не годится для производства: W1 = 4294967336 вне допустимых пределов");
}

// The page lists names alone and reads a recipe when it is asked for: one deleted by
// another program since the page opened is neither edited nor chosen, and the list is
// read again; the panel keeps taking touches.
TEST_F(RecipePageTest, ARecipeDeletedElsewhereIsNeitherEditedNorChosen)
{
    std::size_t listed = 3;
    for (const char *action : {"dxfCB10", "dxfColorButton8"}) {
        down();
        const std::string name = form().DBGrid1.shownRows()[1];
        update(("DELETE FROM Recepts WHERE NAME = '" + name + "'").c_str());
        errors.clear();
        touch(action);
        EXPECT_EQ(errors, (std::vector<std::string>{"рецепт уже удалён другой программой"}))
            << action;
        EXPECT_FALSE(station->editor().EditorOpen) << action;
        EXPECT_TRUE(form().form1.enabled) << action;
        EXPECT_EQ(batch().SelectedRecipe, "") << action;
        EXPECT_EQ(form().DBGrid1.shownRows().size(), --listed) << action;
        touch("iSL1");
        touch("iSL2");
    }
}
