#include "recipes/recipe_table.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <sqlite3.h>

using namespace vantor;
using vantor::test::TempDir;

namespace {

struct RecipeTableTest : ::testing::Test
{
    TempDir dir;
    std::string path = dir.file("Recepts.edb");

    // Runs SQL on the file through a connection of its own and returns the first column
    // of every row, joined by '|'.
    std::string query(const std::string &sql) const
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path.c_str(), &db);
        std::string out;
        sqlite3_exec(
            db, sql.c_str(),
            [](void *o, int, char **values, char **) {
                auto &s = *static_cast<std::string *>(o);
                s += (s.empty() ? "" : "|") + std::string(values[0] ? values[0] : "NULL");
                return 0;
            },
            &out, nullptr);
        sqlite3_close(db);
        return out;
    }

    void add(RecipeTable &t, const std::string &name, int w1 = 0)
    {
        t.Append();
        t.buffer().NAME = name;
        t.buffer().W[0] = w1;
        t.Post();
    }
};

} // namespace

TEST_F(RecipeTableTest, TheFirstStartCreatesTheTableWithItsIndex)
{
    RecipeTable t(path);
    t.setUp();
    EXPECT_EQ(query("SELECT name FROM sqlite_master ORDER BY name"), "PriKey|Recepts");
    EXPECT_EQ(query("SELECT sql FROM sqlite_master WHERE name = 'PriKey'"),
              "CREATE UNIQUE INDEX PriKey ON Recepts(\"NAME\")");
    EXPECT_EQ(query("SELECT group_concat(name) FROM pragma_table_info('Recepts')"),
              "NAME,BUN1,BUN2,BUN3,BUN4,W1,W2,W3,W4,ADD,MIX,TIME,UNLD,TUNLD");
    EXPECT_EQ(query("PRAGMA journal_mode"), "delete");
    t.open();
    EXPECT_TRUE(t.empty());
    EXPECT_TRUE(t.Eof());
}

TEST_F(RecipeTableTest, AnExistingTableIsUsedAsItIsAndNullsReadAsEmpty)
{
    query("CREATE TABLE Recepts (NAME TEXT, BUN1 INTEGER, BUN2 INTEGER, BUN3 INTEGER, "
          "BUN4 INTEGER, W1 INTEGER, W2 INTEGER, W3 INTEGER, W4 INTEGER, \"ADD\" INTEGER, "
          "MIX INTEGER, TIME INTEGER, UNLD INTEGER, TUNLD INTEGER, NOTE TEXT);"
          "INSERT INTO Recepts (NAME, BUN3, W3, NOTE) VALUES ('Б', 1, 20, 'x');");
    RecipeTable t(path);
    t.setUp();
    t.open();
    const Recipe r = t.current();
    EXPECT_EQ(r.NAME, "Б");
    EXPECT_TRUE(r.BUN[2]);
    EXPECT_EQ(r.W[2], 20);
    EXPECT_FALSE(r.BUN[0]);
    EXPECT_EQ(r.TIME, 0);
    EXPECT_EQ(query("SELECT count(*) FROM sqlite_master"), "1") << "no index is added";
}

TEST_F(RecipeTableTest, RecordsWalkInAscendingNameOrder)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    for (const char *name : {"ПЕСОК", "А2", "Б1", "А10"})
        add(t, name);
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А10", "А2", "Б1", "ПЕСОК"}));

    t.First();
    EXPECT_EQ(t.current().NAME, "А10");
    t.Prior(); // already first: stays
    EXPECT_EQ(t.current().NAME, "А10");
    std::string walked;
    for (t.First(); !t.Eof(); t.Next())
        walked += t.current().NAME + ";";
    EXPECT_EQ(walked, "А10;А2;Б1;ПЕСОК;");
    EXPECT_EQ(t.current().NAME, "ПЕСОК") << "the end leaves the last record current";
}

// What a run reads never moves what the recipe page browses.
TEST_F(RecipeTableTest, FindReadsByNameAndLeavesTheBrowsingAlone)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    add(t, "А", 10);
    add(t, "Б", 20);
    t.First();
    query("UPDATE Recepts SET W1 = 25 WHERE NAME = 'Б'");

    const std::optional<Recipe> found = t.find("Б");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->W[0], 25) << "read from the file";
    EXPECT_FALSE(t.find("В"));
    EXPECT_FALSE(t.find("б"));
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.currentIndex(), 0);
    EXPECT_EQ(t.current().W[0], 10);
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А", "Б"}));
}

TEST_F(RecipeTableTest, ChangesToAClosedTableAreRefused)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    add(t, "А", 10);
    t.close();
    try {
        t.Delete();
        FAIL() << "deleted";
    } catch (const TableError &e) {
        EXPECT_STREQ(e.what(), "таблица рецептов закрыта: рецепт не удалён");
    }
    t.Append();
    t.buffer().NAME = "Б";
    EXPECT_THROW(t.Post(), TableError);
    EXPECT_EQ(query("SELECT group_concat(NAME) FROM Recepts"), "А");
}

// Another program deletes rows while the page browses: nothing is reported done that
// was not, and the cursor stays on the rows that are left.
TEST_F(RecipeTableTest, ARecordDeletedByAnotherProgramIsReportedAndTheCursorStaysOnTheList)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    for (const char *name : {"А", "Б", "В"})
        add(t, name);
    t.First();
    t.Next();
    t.Next();
    ASSERT_EQ(t.current().NAME, "В");
    t.Edit();
    query("DELETE FROM Recepts WHERE NAME IN ('Б', 'В')");

    t.buffer().W[0] = 5;
    try {
        t.Post();
        FAIL() << "stored";
    } catch (const TableError &e) {
        EXPECT_STREQ(e.what(), "рецепт уже удалён другой программой");
    }
    EXPECT_EQ(query("SELECT count(*) FROM Recepts"), "1") << "nothing stored in its place";
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А"}));
    EXPECT_EQ(t.currentIndex(), 0);
    EXPECT_EQ(t.current().NAME, "А");

    add(t, "Г");
    t.Next();
    ASSERT_EQ(t.current().NAME, "Г");
    query("DELETE FROM Recepts WHERE NAME = 'Г'");
    EXPECT_THROW(t.Delete(), TableError);
    EXPECT_EQ(t.current().NAME, "А");
}

// Values another program wrote outside what the editor writes are listed and shown as
// before, but named, so that a run refuses them.
TEST_F(RecipeTableTest, OddValuesAreKeptAndNamed)
{
    {
        RecipeTable t(path);
        t.setUp();
    }
    const struct
    {
        const char *values;
        const char *unusable;
    } cases[] = {
        {"W1 = 40, TIME = 5", ""},
        {"W1 = NULL", ""},
        {"W2 = -5", "W2 = -5"},
        {"W3 = 4294967336", "W3 = 4294967336"},
        {"TIME = 2147483648", "TIME = 2147483648"},
        {"TUNLD = 2.5", "TUNLD = 2.5"},
        {"W4 = 'много'", "W4 = много"},
        {"W1 = x'00ff'", "W1 = <двоичные данные>"},
        {"W1 = -1, TIME = -2", "W1 = -1"},
    };
    for (const auto &c : cases) {
        query("DELETE FROM Recepts");
        query(std::string("INSERT INTO Recepts (NAME) VALUES ('Р'); UPDATE Recepts SET ")
              + c.values);
        RecipeTable t(path);
        t.setUp();
        t.open();
        ASSERT_FALSE(t.empty()) << c.values;
        EXPECT_EQ(t.current().unusable, c.unusable) << c.values;
        EXPECT_EQ(t.find("Р")->unusable, c.unusable) << c.values;
    }
    query("UPDATE Recepts SET W1 = 4294967336");
    RecipeTable t(path);
    t.setUp();
    t.open();
    EXPECT_EQ(t.current().W[0], 40) << "shown cut, as before";
    EXPECT_EQ(refusalToProduce(t.current()),
              "рецепт «Р» не годится для производства: W1 = 4294967336 вне допустимых пределов");
    EXPECT_EQ(refusalToProduce(Recipe{}), "");
}

TEST_F(RecipeTableTest, AFileLockedAtStartUpIsTriedAgainWhenOpened)
{
    {
        RecipeTable t(path);
        t.setUp();
        t.open();
        add(t, "А");
    }
    sqlite3 *other = nullptr;
    sqlite3_open(path.c_str(), &other);
    sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);

    RecipeTable t(path);
    EXPECT_THROW(t.setUp(), TableError);
    EXPECT_THROW(t.open(), TableError) << "still locked";
    EXPECT_FALSE(t.isOpen());
    t.Append();
    try {
        t.Post();
        FAIL() << "stored";
    } catch (const TableError &e) {
        EXPECT_EQ(e.what(),
                  "Файл рецептов Recepts.edb занят другой программой: рецепт не записан\n" + path);
    }

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    t.open();
    EXPECT_TRUE(t.isOpen());
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А"}));
}

TEST_F(RecipeTableTest, PostAndDeleteAreInTheFileAtOnce)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    add(t, "СМЕСЬ", 40);
    EXPECT_EQ(query("SELECT NAME || ':' || W1 FROM Recepts"), "СМЕСЬ:40");

    t.Edit();
    t.buffer().W[0] = 45;
    t.Post();
    EXPECT_EQ(query("SELECT NAME || ':' || W1 FROM Recepts"), "СМЕСЬ:45");

    t.Delete();
    EXPECT_EQ(query("SELECT count(*) FROM Recepts"), "0");
    EXPECT_THROW(t.Delete(), TableError);
    EXPECT_THROW(t.Edit(), TableError);
}

TEST_F(RecipeTableTest, NamesKeepTwentyCharactersAndStayUnique)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    add(t, "ОЧЕНЬДЛИННОЕНАЗВАНИЕРЕЦЕПТА");
    EXPECT_EQ(t.current().NAME, "ОЧЕНЬДЛИННОЕНАЗВАНИЕ");
    EXPECT_EQ(cutName("АБВ"), "АБВ");
    EXPECT_THROW(add(t, "ОЧЕНЬДЛИННОЕНАЗВАНИЕ"), TableError);
    EXPECT_EQ(query("SELECT count(*) FROM Recepts"), "1");
}

TEST_F(RecipeTableTest, AFileThatIsNoDatabaseIsReportedAndLeftAlone)
{
    const std::string junk = "These are not the recipes you are looking for.\n";
    dir.write("Recepts.edb", junk);
    RecipeTable t(path);
    try {
        t.setUp();
        FAIL() << "no error";
    } catch (const TableError &e) {
        EXPECT_EQ(e.what(),
                  "Файл рецептов Recepts.edb не является базой данных: рецепты "
                  "недоступны, файл не изменён\n"
                      + path);
    }
    EXPECT_FALSE(t.available());
    t.open(); // an unavailable table lists nothing
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(t.find("x"));
    EXPECT_EQ(dir.read("Recepts.edb"), junk);
}

TEST_F(RecipeTableTest, ADamagedDatabaseIsReportedAndLeftAlone)
{
    {
        RecipeTable t(path);
        t.setUp();
    }
    query("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
          "INSERT INTO Recepts (NAME, W1) SELECT 'РЕЦЕПТ ' || i, i FROM n");
    std::string bytes = dir.read("Recepts.edb");
    ASSERT_GT(bytes.size(), 8192u);
    for (std::size_t i = 4096 + 100; i < 8192; ++i) // scribble over the second page
        bytes[i] = static_cast<char>(i * 7);
    dir.write("Recepts.edb", bytes);

    RecipeTable t(path);
    EXPECT_THROW(t.setUp(), TableError);
    EXPECT_EQ(dir.read("Recepts.edb"), bytes);
}

// Another program deletes a listed recipe and the file gives its rowid to one stored
// since: the listed row is not that recipe, so changing or deleting it is refused, and
// the list is read again.
TEST_F(RecipeTableTest, ARowidReusedByTheFileIsNotTheListedRecipe)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    add(t, "А", 1);
    query("DELETE FROM Recepts");
    add(t, "Б", 2); // the file gives it the rowid "А" had
    EXPECT_EQ(t.names(), (std::vector<std::string>{"Б"})) << "the stale row is gone";

    add(t, "В", 3);
    ASSERT_EQ(t.current().NAME, "В");
    // "В" has the highest rowid: the next recipe stored in the file gets it again.
    t.Edit();
    query("DELETE FROM Recepts WHERE NAME = 'В'; INSERT INTO Recepts (NAME, W1) VALUES ('Г', 4)");
    t.buffer().W[0] = 99;
    EXPECT_THROW(t.Post(), TableError);
    EXPECT_EQ(query("SELECT NAME || ':' || W1 FROM Recepts ORDER BY NAME"), "Б:2|Г:4");

    // Read when asked for: the listed "Б", renamed by another program, is not shown as "Д".
    t.First();
    query("UPDATE Recepts SET NAME = 'Д', W1 = 5 WHERE NAME = 'Б'");
    ASSERT_EQ(t.currentName(), "Б");
    EXPECT_THROW(t.current(), TableError);
    EXPECT_EQ(t.names(), (std::vector<std::string>{"Г", "Д"})) << "the list is read again";

    // An Edit whose row was deleted before the Post stores nothing.
    t.First();
    t.Edit();
    t.Delete();
    t.Delete();
    EXPECT_THROW(t.Post(), TableError);
}

// Opening the page anew reads the list only when another program changed the file: at a
// hundred thousand recipes a reading costs tens of milliseconds.
// Read ahead while closed, the list is what the opening finds kept: it reads nothing more,
// unless another program changed the file in between. Nothing is read on an open table.
TEST_F(RecipeTableTest, AListReadAheadIsWhatTheOpeningFinds)
{
    RecipeTable t(path);
    t.setUp();
    query("INSERT INTO Recepts (NAME) VALUES ('Б'), ('А')");
    const auto before = t.revision();
    t.readAhead();
    EXPECT_GT(t.revision(), before);
    EXPECT_FALSE(t.isOpen());
    const auto ahead = t.revision();
    t.open();
    EXPECT_EQ(t.revision(), ahead) << "the opening read the list again";
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А", "Б"}));
    EXPECT_EQ(t.currentIndex(), 0);
    t.readAhead();
    EXPECT_EQ(t.revision(), ahead) << "read ahead on an open table";
    t.close();

    query("INSERT INTO Recepts (NAME) VALUES ('В')");
    t.readAhead();
    const auto again = t.revision();
    EXPECT_GT(again, ahead);
    t.open();
    EXPECT_EQ(t.revision(), again);
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А", "Б", "В"}));
}

TEST_F(RecipeTableTest, AReopenedTableReadsTheListAgainOnlyWhenTheFileChangedElsewhere)
{
    RecipeTable t(path);
    t.setUp();
    t.open();
    add(t, "Б");
    add(t, "А");
    t.close();
    const auto revision = t.revision();
    t.open();
    EXPECT_EQ(t.revision(), revision) << "nothing changed: the list is kept";
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А", "Б"}));
    EXPECT_EQ(t.currentIndex(), 0);
    t.close();

    query("INSERT INTO Recepts (NAME) VALUES ('В')");
    t.open();
    EXPECT_GT(t.revision(), revision);
    EXPECT_EQ(t.names(), (std::vector<std::string>{"А", "Б", "В"}));
}
