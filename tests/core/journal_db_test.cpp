/*
 * Exercises Journal.db through its writer, its reader and the CSV export, mostly by running the
 * station through RecordsFixture and checking what reaches the disk and the `errors` list. A
 * journal that is damaged, unwritable or foreign is reported once and either set aside or skipped,
 * while batches go on being made. The writer's rows appear only at commit. A file of the earlier
 * form still reads and still takes new rows, and replaced live rows are kept as numbered branches.
 * Batch fields are checked column by column through batchFields(), so storage, reading and CSV all
 * follow that one table.
 */
#include "records/batch_fields.h"
#include "records_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vantor;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace fs = std::filesystem;

namespace {

// A recipe that doses only bin index 2, with 4 kg, so a one-batch run of it is expected to end
// inside produceOneBatch's 120 seconds.
Recipe oneBin()
{
    Recipe r;
    r.NAME = "Р";
    r.BUN[2] = true;
    r.W[2] = 4;
    return r;
}

// Adds two ways of bringing the journal to a known state: a finished one-batch run, and a closed
// journal from an earlier session.
struct JournalDbTest : test::RecordsFixture
{
    // A run of one batch, to its end: production as usual.
    void produceOneBatch()
    {
        startRun(0, 1);
        // Steps one plant second at a time and stops as soon as the batch is no longer running.
        // 120 seconds is the limit, and the assert after the loop fails if the run is still going
        // then.
        for (int i = 0; i < 120 && batch().Running; ++i)
            seconds(1);
        ASSERT_FALSE(batch().Running);
    }
    // A Journal.db of an earlier session with a few hundred events, written and closed.
    std::string earlierJournal()
    {
        {
            // The error callback drops its messages, since only the file's bytes matter here. The
            // inner scope destroys the writer, so the database is closed before it is read back.
            JournalDbWriter writer(dbPath(), [](const std::string &) {});
            writer.beginSession("earlier", "wall");
            // 100 events of 200 characters each make about 20000 bytes of text, so halving the
            // file cuts through written content.
            for (int i = 0; i < 100; ++i)
                writer.addEvent({"earlier", i, "wall", eventKind::paused, std::string(200, 'x')});
            writer.commit();
        }
        return dir.read("Journal.db");
    }
};

} // namespace

// How a Journal.db is damaged; returns the bytes it leaves there.
struct Damage
{
    // Gives each instantiated case its name, through the name generator at the end of
    // INSTANTIATE_TEST_SUITE_P.
    const char *name;
    // Writes a damaged Journal.db into the fixture's directory and returns its exact bytes, so the
    // case can check that they were moved aside untouched.
    std::string (*damage)(JournalDbTest &);
};

struct DamagedJournalTest : JournalDbTest, ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedJournalTest, IsSetAsideAndANewOneBegunWhileProductionGoesOn)
{
    addRecipe(oneBin());
    // The damage is done before startRecorded, so the journal is already bad when recording
    // begins.
    const std::string damaged = GetParam().damage(*this);
    startRecorded();
    produceOneBatch();

    EXPECT_TRUE(dir.read("Journal.db.damaged-1") == damaged) << "kept as it was";
    // Exactly one message, naming both the old file and the new one. "Journal.db " has a trailing
    // space, so it cannot match inside "Journal.db.damaged-1", and the two substrings check two
    // separate mentions.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Journal.db "));
    EXPECT_THAT(errors[0], HasSubstr("Journal.db.damaged-1"));
    // The run's one batch and its start and end events went into the fresh Journal.db.
    EXPECT_EQ(batchRecords().size(), 1u);
    EXPECT_THAT(kinds(), ElementsAre("run_started", "run_ended"));
}

INSTANTIATE_TEST_SUITE_P(
    Records, DamagedJournalTest,
    ::testing::Values(Damage{"GarbageBytes",
                             [](JournalDbTest &t) {
                                 // 5000 bytes from a fixed formula, so every run of the case
                                 // writes the same content.
                                 std::string garbage(5000, '\0');
                                 for (std::size_t i = 0; i < garbage.size(); ++i)
                                     garbage[i] = static_cast<char>((i * 7919) % 251);
                                 t.dir.write("Journal.db", garbage);
                                 return garbage;
                             }},
                      Damage{"CutShort",
                             [](JournalDbTest &t) {
                                 const std::string whole = t.earlierJournal();
                                 // Keeps the first half of a valid journal. For example, a
                                 // 40000-byte file becomes its first 20000 bytes.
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

// The modes are checked while the writer is still open, inside its scope, because the -wal file
// exists only then.
TEST_F(JournalDbTest, TheFileAndItsLogAreTheOwnersAlone)
{
    {
        JournalDbWriter writer(dbPath(), [](const std::string &) {});
        writer.beginSession("s", "wall");
        writer.addEvent({"s", 0, "wall", eventKind::paused, "x"});
        writer.commit();
        for (const char *name : {"Journal.db", "Journal.db-wal"}) {
            struct stat st = {};
            ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0) << name;
            // Masking with 0777 drops the file-type bits and leaves the permission bits. 0600
            // means read and write for the owner only.
            EXPECT_EQ(st.st_mode & 0777, 0600U) << name;
        }
    }
}

// Since damaged-1 is already taken, the set-aside file goes to damaged-2 and the older file keeps
// its content.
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
    // A second run follows the first. The error list still holding one entry shows that the
    // failure is not reported again on later writes.
    startRun(0, 1);
    seconds(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Journal.db"));
    // The session keeps its id even with no journal to write into. The directory at the journal's
    // path is not moved aside the way a damaged file is.
    EXPECT_TRUE(keeper->sessionId() == "s1");
    EXPECT_TRUE(fs::is_directory(dbPath()));
}

TEST_F(JournalDbTest, AWorkingDirectoryThatCannotBeWrittenIsSaidOnce)
{
    // The superuser could write into the read-only directory anyway, so the case could not fail
    // there and is skipped.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any directory";
    addRecipe(oneBin());
    // The owner keeps only read and search, so Journal.db cannot be created inside.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    startRecorded();
    produceOneBatch();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], HasSubstr("Journal.db"));
    EXPECT_FALSE(fs::exists(dbPath()));
}

// Its trends are kept, and nothing else.
TEST_F(JournalDbTest, ASessionWithNothingToKeepLeavesNoEventsOrBatches)
{
    // Ten seconds with no recipe run, so only historian rows are expected.
    startRecorded();
    seconds(10);
    EXPECT_TRUE(close());
    const JournalDbReader reader(dbPath());
    EXPECT_TRUE(reader.events("s1").empty());
    EXPECT_TRUE(reader.batches("s1").empty());
    EXPECT_FALSE(reader.historian("s1", {}).empty());
}

TEST_F(JournalDbTest, TheFileIsInWalModeAndRecepts_edbIsLeftAsItWas)
{
    addRecipe(oneBin());
    // Recepts.edb's bytes are taken before the run, to show that the journal lives in its own file
    // and the recipe file is not rewritten.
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
    // A second keeper, with session id "s2" and its own wall-clock source, replaces the first
    // after close and writes into the same file.
    keeper = std::make_unique<RecordKeeper>(dbPath(), "s2", nullptr, [] { return "wall-z"; });
    startRecorded();
    // An empty string from malfunction means the fault was set. It is the one event of s2.
    ASSERT_EQ(station->malfunction("air", true), "");
    seconds(1);

    const std::vector<SessionInfo> sessions = JournalDbReader(dbPath()).sessions();
    // s1 is listed before s2, each with its own counts. s1 has its one batch plus the run_started
    // and run_ended events, and s2 has only its fault event.
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[0].id, "s1");
    EXPECT_EQ(sessions[0].batches, 1);
    EXPECT_EQ(sessions[0].events, 2);
    EXPECT_EQ(sessions[1].id, "s2");
    EXPECT_EQ(sessions[1].events, 1);
    EXPECT_THAT(kinds(), ElementsAre("run_started", "run_ended")) << "s1's own";
}

// A text file and a directory, both at a .db path, must each raise RecordsError with a message
// that names the journal.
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
    // A reader for a path with no file gives an empty result for every query instead of an error.
    const JournalDbReader reader(dir.file("Journal.db"));
    EXPECT_TRUE(reader.sessions().empty());
    EXPECT_TRUE(reader.events("2026-12-13_07-55-12").empty());
    EXPECT_TRUE(reader.batches("2026-12-13_07-55-12").empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("Journal.db"))) << "reading made no file";
}

TEST(CsvTest, FieldsAreQuotedAsRfc4180SaysAndFormulasKeptAsText)
{
    // Each pair is a text and the CSV field it must become. "a,b" is quoted, an inner quote is
    // doubled, and a formula-like start gets an apostrophe. "=a,b" needs both, with the apostrophe
    // inside the quotes. A signed number such as "-12" or "-0.5" stays as it is, while "-2+3" and
    // a lone "-" are marked. A leading space, or an "=" later in the text, leaves the field alone.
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

    // A comma in the session and quotes in the text force quoting of those two fields only. Lines
    // end with CRLF.
    EventRecord e{"s,1", 1500, "w", "paused", "run \"paused\""};
    EXPECT_EQ(eventsCsv({e}),
              "session,plant_ms,wall,kind,text\r\n"
              "\"s,1\",1500,w,paused,\"run \"\"paused\"\"\"\r\n");
    BatchRecord b;
    b.session = "s";
    b.recipe = "R";
    // Only bin index 1 is filled, so its target, actual and dosing time appear as 20,21,12000. The
    // other three bins leave their fields empty, and the record's remaining numbers show as 0.
    b.bins[1] = {true, 20, 21, 12000};
    const std::string csv = batchesCsv({b});
    // The row is taken after the header's CRLF, so only the data row is compared.
    const std::string row = csv.substr(csv.find("\r\n") + 2);
    EXPECT_EQ(row, "s,0,R,0,0,0,,,,,,20,21,12000,,,,,,,0,0,0,0,0,0,0,0,\r\n");

    // In the rows, as in any field: a recipe name or an event's text that a spreadsheet
    // would evaluate, among numbers that stay numbers.
    b.recipe = "@СМЕСЬ";
    // Bin index 0's actual of -1 must stay a plain number beside a recipe that starts with "@".
    b.bins[0] = {true, 10, -1, 500};
    const std::string formula = batchesCsv({b});
    EXPECT_NE(formula.find("\r\ns,0,'@СМЕСЬ,0,0,0,,,10,-1,500,20,21,12000,"), std::string::npos)
        << formula;
    // This text has no comma or quote, so it gets only the leading apostrophe and no surrounding
    // quotes, even with the "'" and "|" inside it.
    e.text = "=cmd|' /C calc'!A0";
    EXPECT_NE(eventsCsv({e}).find(",paused,'=cmd|' /C calc'!A0\r\n"), std::string::npos);
}

namespace {

// A record in which every field holds a value of its own, bin 2 left out.
BatchRecord everyFieldSet()
{
    // Integer fields get 1007, 2007, 3007 and so on, each one different. Text fields get "text of
    // " plus their column name. A value stored or read through the wrong column therefore shows up
    // as a mismatch.
    BatchRecord b;
    std::int64_t n = 7;
    for (const BatchField &f : batchFields()) {
        // The field's current value tells which alternative to set. A string alternative gets
        // text, and any other alternative gets the next number.
        const BatchValue old = f.get(b);
        if (std::holds_alternative<std::string>(old))
            f.set(b, std::string("text of ") + f.column);
        else
            f.set(b, n += 1000);
    }
    // After the loop, bin index 1 is marked unused, so the round trip includes one bin that is
    // left out.
    b.bins[1].used = false;
    return b;
}

std::vector<std::string> storedColumns(const std::string &path, const char *table)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, (std::string("PRAGMA table_info(") + table + ")").c_str(), -1, &s,
                       nullptr);
    std::vector<std::string> columns;
    while (sqlite3_step(s) == SQLITE_ROW)
        columns.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return columns;
}

} // namespace

// Each field goes through Journal.db, the CSV and back by its row of the table: a field
// stored in another's column or read from another's shows here.
TEST(BatchFieldsTest, EveryFieldIsStoredReadAndListedByItsRow)
{
    test::TempDir dir;
    const BatchRecord written = everyFieldSet();
    {
        JournalDbWriter writer(dir.file("Journal.db"), [](const std::string &) {});
        writer.beginSession(written.session, "wall");
        writer.addBatch(written);
        writer.commit();
    }
    const std::vector<BatchRecord> read
        = JournalDbReader(dir.file("Journal.db")).batches(written.session);
    ASSERT_EQ(read.size(), 1u);
    // The stored columns are expected as id, then each field's column in batchFields order, then
    // branch, which is added after the loop.
    std::vector<std::string> columns{"id"}, header;
    std::string row;
    for (const BatchField &f : batchFields()) {
        // Compared as variants, so each field read back must match the written one in both
        // alternative and value.
        EXPECT_TRUE(f.get(read[0]) == f.get(written)) << f.column;
        columns.emplace_back(f.column);
        header.emplace_back(f.csv);
        const BatchValue v = f.get(written);
        // The expected CSV row is the written values in field order. Numbers are written in
        // decimal, text as is because "text of ..." needs no quoting or apostrophe, and any other
        // alternative as an empty field.
        row += (row.empty() ? "" : ",")
            + (std::holds_alternative<std::int64_t>(v) ? std::to_string(std::get<std::int64_t>(v))
                   : std::holds_alternative<std::string>(v) ? std::get<std::string>(v)
                                                            : std::string());
    }
    EXPECT_FALSE(read[0].bins[1].used);
    EXPECT_TRUE(read[0].bins[2].used);
    columns.emplace_back("branch");
    EXPECT_EQ(storedColumns(dir.file("Journal.db"), "batches"), columns);
    std::string csvHeader;
    for (const std::string &h : header)
        csvHeader += (csvHeader.empty() ? "" : ",") + h;
    EXPECT_EQ(batchesCsv(read), csvHeader + "\r\n" + row + "\r\n");
}

// The rows of one event of the station are written together, at its end.
TEST(JournalDbWriterTest, RowsGoInAtTheCommitAllTogether)
{
    test::TempDir dir;
    JournalDbWriter writer(dir.file("Journal.db"), [](const std::string &) {});
    writer.beginSession("s", "wall");
    writer.addEvent({"s", 10, "w", eventKind::paused, "run paused"});
    BatchRecord b = everyFieldSet();
    b.session = "s";
    writer.addBatch(b);
    writer.addEvent({"s", 10, "w", eventKind::runEnded, "1 batch made"});
    // Before the commit, a separate reader sees no session at all, though a session, two events
    // and a batch were added.
    EXPECT_TRUE(JournalDbReader(dir.file("Journal.db")).sessions().empty()) << "nothing yet";
    writer.commit();
    const JournalDbReader reader(dir.file("Journal.db"));
    EXPECT_EQ(reader.events("s").size(), 2u);
    EXPECT_EQ(reader.batches("s").size(), 1u);
}

// A Journal.db written before rows were kept by branch opens, reads, and goes on.
TEST(JournalDbWriterTest, AFileOfTheEarlierFormReadsAndGoesOn)
{
    test::TempDir dir;
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("Journal.db").c_str(), &db), SQLITE_OK);
    // The schema and rows of a Journal.db from before the branch column. In the batch row, the
    // three fields of bin index 1 are NULL.
    ASSERT_EQ(sqlite3_exec(db, R"(
CREATE TABLE sessions (id TEXT PRIMARY KEY, started_wall TEXT NOT NULL);
CREATE TABLE events (id INTEGER PRIMARY KEY, session TEXT NOT NULL, plant_ms INTEGER NOT NULL,
    wall TEXT NOT NULL, kind TEXT NOT NULL, text TEXT NOT NULL);
CREATE TABLE batches (id INTEGER PRIMARY KEY, session TEXT NOT NULL, run INTEGER NOT NULL,
    recipe TEXT NOT NULL, batch INTEGER NOT NULL, start_ms INTEGER NOT NULL,
    end_ms INTEGER NOT NULL, start_wall TEXT NOT NULL, end_wall TEXT NOT NULL,
    target1 INTEGER, actual1 INTEGER, dosing1_ms INTEGER, target2 INTEGER, actual2 INTEGER,
    dosing2_ms INTEGER, target3 INTEGER, actual3 INTEGER, dosing3_ms INTEGER,
    target4 INTEGER, actual4 INTEGER, dosing4_ms INTEGER, mixer_wait_ms INTEGER NOT NULL,
    additive_wait_ms INTEGER NOT NULL, mixing_ms INTEGER NOT NULL,
    unloading_ms INTEGER NOT NULL, cycle_ms INTEGER NOT NULL, ideal_ms INTEGER NOT NULL,
    pauses INTEGER NOT NULL, paused_ms INTEGER NOT NULL, faults TEXT NOT NULL);
INSERT INTO sessions VALUES ('old', 'w0');
INSERT INTO events VALUES (1, 'old', 500, 'w1', 'paused', 'run paused');
INSERT INTO batches VALUES (1, 'old', 1, 'СМЕСЬ', 1, 0, 90000, 'w2', 'w3', 10, 11, 6000,
    NULL, NULL, NULL, 20, 20, 12000, NULL, NULL, NULL, 1, 2, 3, 4, 90000, 80000, 0, 0, '');
)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // The NULL bin must read as unused, and the other values must keep their places. A failing
    // ASSERT here ends only the lambda.
    const auto check = [&](std::size_t events) {
        const JournalDbReader reader(dir.file("Journal.db"));
        ASSERT_EQ(reader.sessions().size(), 1u);
        ASSERT_EQ(reader.events("old").size(), events);
        const std::vector<BatchRecord> batches = reader.batches("old");
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].recipe, "СМЕСЬ");
        EXPECT_EQ(batches[0].bins[2].actualKg, 20);
        EXPECT_FALSE(batches[0].bins[1].used);
        EXPECT_EQ(batches[0].idealMs, 80000);
    };
    // Checked before any writer opens the file, and again after one adds an event.
    check(1);
    std::vector<std::string> errors;
    {
        JournalDbWriter writer(dir.file("Journal.db"),
                               [&](const std::string &m) { errors.push_back(m); });
        // Resuming the existing session id "old" must add to it without any error.
        writer.beginSession("old", "w0");
        writer.addEvent({"old", 900, "w4", eventKind::continued, "run continued"});
        writer.commit();
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    check(2);
}

// The session's way rebuilt: the rows kept so far become a branch, listed only when asked
// for and never counted; the rebuilt way's rows are the live ones.
TEST(JournalDbWriterTest, ReplacedRowsAreABranchListedOnlyWhenAskedFor)
{
    test::TempDir dir;
    JournalDbWriter writer(dir.file("Journal.db"), [](const std::string &) {});
    writer.beginSession("s", "wall");
    const auto event = [](std::int64_t ms, const char *text) {
        return EventRecord{"s", ms, "w", eventKind::paused, text};
    };
    writer.addEvent(event(1, "first way"));
    writer.commit();
    // Each replaceLive turns the current live rows into the next branch. The first call makes
    // "first way" branch 1, the second makes "second way" branch 2, and only the two "third way"
    // events stay live as branch 0.
    writer.replaceLive({{event(1, "second way")}, {}, {}});
    writer.replaceLive({{event(1, "third way"), event(2, "third way")}, {}, {}});

    const JournalDbReader reader(dir.file("Journal.db"));
    std::vector<std::string> live;
    for (const EventRecord &e : reader.events("s"))
        live.push_back(e.text + " " + std::to_string(e.branch));
    // Without a filter only branch 0 is read, and the session's count of 2 covers those rows
    // alone.
    EXPECT_THAT(live, ElementsAre("third way 0", "third way 0"));
    EXPECT_EQ(reader.sessions().at(0).events, 2);
    RecordFilter all;
    // With abandoned set, the branch rows come after the live ones, branch 1 before branch 2.
    all.abandoned = true;
    std::vector<std::string> every;
    for (const EventRecord &e : reader.events("s", all))
        every.push_back(e.text + " " + std::to_string(e.branch));
    EXPECT_THAT(every, ElementsAre("third way 0", "third way 0", "first way 1", "second way 2"));
    // Passing true adds a branch column to the header and to each row.
    const std::string csv = eventsCsv(reader.events("s", all), true);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "session,plant_ms,wall,kind,text,branch");
    EXPECT_NE(csv.find(",second way,2\r\n"), std::string::npos);
}
