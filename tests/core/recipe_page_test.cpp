#include "station_fixture.h"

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
    void down()
    {
        station->click(form().iSwitchRocker3Way1, form().iSwitchRocker3Way1.onDownClick);
    }
};

} // namespace

TEST_F(RecipePageTest, DeletingTheLastOfSeveralRecipesLeavesTheNewLastHighlighted)
{
    down();
    down();
    ASSERT_EQ(form().DBGrid1.current, 2);
    touch("dxfCB11");
    EXPECT_EQ(form().DBGrid1.rows, (std::vector<std::string>{"А", "Б"}));
    EXPECT_EQ(form().DBGrid1.current, 1);

    touch("dxfCB11");
    touch("dxfCB11");
    EXPECT_TRUE(form().DBGrid1.rows.empty());
    EXPECT_EQ(form().DBGrid1.current, -1) << "no row to highlight";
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
