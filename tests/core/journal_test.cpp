#include "session/journal.h"
#include "session/session_folder.h"

#include "station.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace vantor;
using vantor::test::TempDir;

namespace {

struct JournalledStation
{
    explicit JournalledStation(const TempDir &dir, Journal &journal)
        : station(dir.path())
    {
        station.setErrorBox([this](const std::string &m) { errors.push_back(m); });
        station.setJournal(&journal);
        station.start();
    }
    Station station;
    std::vector<std::string> errors;
};

} // namespace

// Each input is in the file as soon as it is taken, as the script line that causes it,
// after the session time: counted from the first start and on across a restart. An
// unknown name is no input, and a touch that shuts the station down is one input.
TEST(Journal, HoldsEveryInputAtItsSessionTimeAsItHappens)
{
    TempDir dir;
    Journal journal(dir.file("journal"));
    {
        JournalledStation first(dir, journal);
        first.station.advance(1500);
        EXPECT_TRUE(first.station.touch("iSL2"));
        EXPECT_TRUE(first.station.rockerClick("iSwitchRocker3Way1", false));
        EXPECT_TRUE(first.station.rowClick("DBGrid1", 2));
        EXPECT_FALSE(first.station.touch("NoSuchControl"));
        EXPECT_FALSE(first.station.rockerClick("iSL2", true));
        EXPECT_FALSE(first.station.rowClick("iSL2", 0));
        first.station.advance(250);
        EXPECT_EQ(dir.read("journal"),
                  "0 start\n"
                  "1500 touch iSL2\n"
                  "1500 down iSwitchRocker3Way1\n"
                  "1500 row DBGrid1 3\n");
        EXPECT_TRUE(first.station.close());
    }
    JournalledStation second(dir, journal);
    second.station.advance(20);
    second.station.touch("Form2.Button5");
    second.station.journalInput(*Input::parseLine("malfunction mixer on"));
    second.station.touch("OFFButton");
    ASSERT_TRUE(second.station.ended());
    second.station.touch("iSL2");
    EXPECT_EQ(dir.read("journal"),
              "0 start\n"
              "1500 touch iSL2\n"
              "1500 down iSwitchRocker3Way1\n"
              "1500 row DBGrid1 3\n"
              "1750 close\n"
              "1750 start\n"
              "1770 touch Form2.Button5\n"
              "1770 malfunction mixer on\n"
              "1770 touch OFFButton\n");
    EXPECT_TRUE(second.errors.empty());
}

// A journal that cannot be written is said once in the error box; the station goes on.
TEST(Journal, ThatCannotBeWrittenIsReportedOnceAndTheStationGoesOn)
{
    TempDir dir;
    Journal journal(dir.file("no/such/folder/journal"));
    JournalledStation s(dir, journal);
    s.station.touch("iSL2");
    s.station.touch("iSL1");
    s.station.touch("iSL2");
    ASSERT_EQ(s.errors.size(), 1u);
    EXPECT_NE(s.errors[0].find(dir.file("no/such/folder/journal")), std::string::npos);
    EXPECT_TRUE(journal.broken());
    EXPECT_EQ(s.station.form().PageControl1.page, 1);
    EXPECT_TRUE(s.station.close());
}

// The session folder keeps the starting files as they were, and lacks those that were
// absent; a folder that holds a recording is never written over.
TEST(SessionFolder, KeepsTheStartingFilesAndNeverOverwritesARecording)
{
    TempDir dir;
    dir.write("Vantor.ini", "[ВЕСЫ]\r\nДельтаХ=4\r\n");
    const std::string folder = dir.file("sessions/one");
    const std::string journal = session::begin(dir.path(), folder);
    EXPECT_EQ(journal, folder + "/journal");
    EXPECT_EQ(dir.read("sessions/one/Vantor.ini"), "[ВЕСЫ]\r\nДельтаХ=4\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder + "/Recepts.edb"));

    dir.write("sessions/one/journal", "0 start\n");
    EXPECT_THROW(session::begin(dir.path(), folder), std::runtime_error);
    EXPECT_EQ(dir.read("sessions/one/journal"), "0 start\n");
}

// Two sessions begun in the same second get folders of their own.
TEST(SessionFolder, DatedFoldersOfOneSecondDiffer)
{
    TempDir dir;
    const std::time_t when = 1'800'000'000;
    const std::string first = session::makeDated(dir.path(), when);
    const std::string second = session::makeDated(dir.path(), when);
    EXPECT_NE(first, second);
    EXPECT_EQ(second, first + "-2");
    EXPECT_EQ(std::filesystem::path(first).parent_path(), dir.file("sessions"));
}
