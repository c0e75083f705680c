#include "records_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

Recipe oneBin()
{
    Recipe r;
    r.NAME = "Р";
    r.BUN[2] = true;
    r.W[2] = 4;
    return r;
}

struct JournalDbTest : test::RecordsFixture
{
    // A run of one batch, to its end: production as usual.
    void produceOneBatch()
    {
        startRun(0, 1);
        for (int i = 0; i < 120 && batch().Running; ++i)
            seconds(1);
        ASSERT_FALSE(batch().Running);
    }
    // A Journal.db of an earlier session with a few hundred events, written and closed.
    std::string earlierJournal()
    {
        {
            JournalDbWriter writer(dbPath(), [](const std::string &) {});
            writer.beginSession("earlier", "wall");
            for (int i = 0; i < 100; ++i)
                writer.addEvent({"earlier", i, "wall", eventKind::paused, std::string(200, 'x')});
        }
        return dir.read("Journal.db");
    }
};

} // namespace

// How a Journal.db is damaged; returns the bytes it leaves there.
struct Damage
{
    const char *name;
    std::string (*damage)(JournalDbTest &);
};

struct DamagedJournalTest : JournalDbTest, ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedJournalTest, IsSetAsideAndANewOneBegunWhileProductionGoesOn)
{
    addRecipe(oneBin());
    const std::string damaged = GetParam().damage(*this);
    startRecorded();
    produceOneBatch();

    EXPECT_TRUE(dir.read("Journal.db.damaged-1") == damaged) << "kept as it was";
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Journal.db "));
    EXPECT_THAT(errors[0], HasSubstr("Journal.db.damaged-1"));
    EXPECT_EQ(batchRecords().size(), 1u);
    EXPECT_THAT(kinds(), ElementsAre("run_started", "run_ended"));
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedJournalTest,
    ::testing::Values(Damage{"GarbageBytes",
                             [](JournalDbTest &t) {
                                 std::string garbage(5000, '\0');
                                 for (std::size_t i = 0; i < garbage.size(); ++i)
                                     garbage[i] = static_cast<char>((i * 7919) % 251);
                                 t.dir.write("Journal.db", garbage);
                                 return garbage;
                             }},
                      Damage{"CutShort",
                             [](JournalDbTest &t) {
                                 const std::string whole = t.earlierJournal();
                                 std::string cut = whole.substr(0, whole.size() / 2);
                                 t.dir.write("Journal.db", cut);
                                 return cut;
                             }},
                      Damage{"AnotherProgramsDatabase",
                             [](JournalDbTest &t) {
                                 // Recepts.edb's table, under the journal's name.
                                 fs::copy_file(t.dir.file("Recepts.edb"), t.dbPath());
                                 return t.dir.read("Journal.db");
                             }}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

TEST_F(JournalDbTest, TheFileAndItsLogAreTheOwnersAlone)
{
    {
        JournalDbWriter writer(dbPath(), [](const std::string &) {});
        writer.beginSession("s", "wall");
        writer.addEvent({"s", 0, "wall", eventKind::paused, "x"});
        for (const char *name : {"Journal.db", "Journal.db-wal"}) {
            struct stat st = {};
            ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0) << name;
            EXPECT_EQ(st.st_mode & 0777, 0600U) << name;
        }
    }
}

TEST_F(JournalDbTest, ASecondDamagedFileTakesTheNextFreeName)
{
    addRecipe(oneBin());
    dir.write("Journal.db.damaged-1", "kept from before");
    dir.write("Journal.db", std::string(3000, 'z'));
    startRecorded();
    produceOneBatch();
    EXPECT_EQ(dir.read("Journal.db.damaged-1"), "kept from before");
    EXPECT_EQ(dir.read("Journal.db.damaged-2"), std::string(3000, 'z'));
    EXPECT_EQ(batchRecords().size(), 1u);
}

TEST_F(JournalDbTest, AFileThatCannotBeWrittenIsSaidOnceAndProductionGoesOn)
{
    addRecipe(oneBin());
    // Even the superuser cannot open a directory as a database.
    fs::create_directory(dbPath());
    startRecorded();
    produceOneBatch();
    startRun(0, 1);
    seconds(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Journal.db"));
    EXPECT_TRUE(keeper->sessionId() == "s1");
    EXPECT_TRUE(fs::is_directory(dbPath()));
}

TEST_F(JournalDbTest, AWorkingDirectoryThatCannotBeWrittenIsSaidOnce)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any directory";
    addRecipe(oneBin());
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    startRecorded();
    produceOneBatch();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Journal.db"));
    EXPECT_FALSE(fs::exists(dbPath()));
}

TEST_F(JournalDbTest, ASessionWithNothingToKeepLeavesNoFile)
{
    startRecorded();
    seconds(10);
    EXPECT_TRUE(close());
    EXPECT_FALSE(fs::exists(dbPath()));
}

TEST_F(JournalDbTest, TheFileIsInWalModeAndRecepts_edbIsLeftAsItWas)
{
    addRecipe(oneBin());
    const std::string recipes = dir.read("Recepts.edb");
    startRecorded();
    produceOneBatch();
    EXPECT_TRUE(close());
    EXPECT_EQ(dir.read("Recepts.edb"), recipes);
    // The header's read and write versions are 2 in WAL mode.
    const std::string header = dir.read("Journal.db").substr(18, 2);
    EXPECT_EQ(header, std::string("\x02\x02", 2));
}

TEST_F(JournalDbTest, SessionsAreListedWithTheirCounts)
{
    addRecipe(oneBin());
    startRecorded();
    produceOneBatch();
    EXPECT_TRUE(close());
    keeper = std::make_unique<RecordKeeper>(dbPath(), "s2", nullptr, [] { return "wall-z"; });
    startRecorded();
    ASSERT_EQ(station->malfunction("air", true), "");
    seconds(1);

    const std::vector<SessionInfo> sessions = JournalDbReader(dbPath()).sessions();
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].id, "s1");
    EXPECT_EQ(sessions[0].batches, 1);
    EXPECT_EQ(sessions[0].events, 2);
    EXPECT_EQ(sessions[1].id, "s2");
    EXPECT_EQ(sessions[1].events, 1);
    EXPECT_THAT(kinds(), ElementsAre("run_started", "run_ended")) << "s1's own";
}

TEST(JournalDbReaderTest, AForeignFileIsAClearError)
{
    test::TempDir dir;
    dir.write("Journal.db",
              "not a database at all, but long enough to be read as one ......."
              "................................................................");
    std::filesystem::create_directory(dir.file("folder.db"));
    for (const std::string &path : {dir.file("Journal.db"), dir.file("folder.db")}) {
        try {
            JournalDbReader(path).sessions();
            ADD_FAILURE() << path << " was read";
        } catch (const RecordsError &e) {
            EXPECT_THAT(e.what(), HasSubstr("Журнал партий"));
        }
    }
}

// The file is made at the first row: a fresh session's records are there, and empty.
TEST(JournalDbReaderTest, NoFileYetIsRecordsWithNothingInThem)
{
    test::TempDir dir;
    const JournalDbReader reader(dir.file("Journal.db"));
    EXPECT_TRUE(reader.sessions().empty());
    EXPECT_TRUE(reader.events("2026-12-13_07-55-12").empty());
    EXPECT_TRUE(reader.batches("2026-12-13_07-55-12").empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("Journal.db"))) << "reading made no file";
}

TEST(CsvTest, FieldsAreQuotedAsRfc4180SaysAndFormulasKeptAsText)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"СМЕСЬ", "СМЕСЬ"},
        // What a spreadsheet would take for a formula gets a leading apostrophe; a number,
        // negative ones too, stays a number.
        {"=1+1", "'=1+1"},
        {"+SUM(A1:A9)", "'+SUM(A1:A9)"},
        {"-2+3", "'-2+3"},
        {"@cmd", "'@cmd"},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"=a,b", "\"'=a,b\""},
        {"-", "'-"},
        {"-12", "-12"},
        {"+7", "+7"},
        {"-0.5", "-0.5"},
        {"a=b", "a=b"},
        {" =x", " =x"},
    };
    for (const auto &[text, field] : cases)
        EXPECT_EQ(csvField(text), field) << text;

    EventRecord e{"s,1", 1500, "w", "paused", "run \"paused\""};
    EXPECT_EQ(eventsCsv({e}),
              "session,plant_ms,wall,kind,text\r\n"
              "\"s,1\",1500,w,paused,\"run \"\"paused\"\"\"\r\n");
    BatchRecord b;
    b.session = "s";
    b.recipe = "R";
    b.bins[1] = {true, 20, 21, 12000};
    const std::string csv = batchesCsv({b});
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    EXPECT_EQ(row, "s,0,R,0,0,0,,,,,,20,21,12000,,,,,,,0,0,0,0,0,0,0,0,\r\n");

    // In the rows, as in any field: a recipe name or an event's text that a spreadsheet
    // would evaluate, among numbers that stay numbers.
    b.recipe = "@СМЕСЬ";
    b.bins[0] = {true, 10, -1, 500};
    const std::string formula = batchesCsv({b});
    EXPECT_NE(formula.find("\r\ns,0,'@СМЕСЬ,0,0,0,,,10,-1,500,20,21,12000,"), std::string::npos)
        << formula;
    e.text = "=cmd|' /C calc'!A0";
    EXPECT_NE(eventsCsv({e}).find(",paused,'=cmd|' /C calc'!A0\r\n"), std::string::npos);
}
