#include "recipes/recipe_table.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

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

    EXPECT_TRUE(t.GotoKey("Б1"));
    EXPECT_EQ(t.currentIndex(), 2);
    EXPECT_FALSE(t.GotoKey("Б"));
    EXPECT_EQ(t.currentIndex(), 2);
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
        EXPECT_NE(std::string(e.what()).find("not a database"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(t.available());
    t.open(); // an unavailable table lists nothing
    EXPECT_TRUE(t.empty());
    EXPECT_FALSE(t.GotoKey("x"));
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
