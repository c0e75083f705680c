#include "random_session.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using vantor::test::TempDir;

namespace {

constexpr int SessionCount = 300;

std::string recordingOf(int seed)
{
    char name[32];
    std::snprintf(name, sizeof name, "%03d.txt", seed);
    return name;
}

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class RandomSessions : public ::testing::TestWithParam<int>
{
};

bool recording()
{
    return std::getenv("VANTOR_RECORD_SESSIONS") != nullptr;
}

void compareWithRecording(const std::string &file, const std::string &transcript)
{
    const std::string path = std::string(VANTOR_SESSIONS_DIR) + "/" + file;
    if (recording()) {
        std::ofstream(path, std::ios::binary) << transcript;
        return;
    }
    const std::string recorded = readFile(path);
    ASSERT_FALSE(recorded.empty()) << "no recording " << path;
    EXPECT_TRUE(recorded == transcript)
        << file << " differs at " << vantor::test::firstDifference(recorded, transcript);
}

} // namespace

// The state every session starts from, recorded on its own.
TEST(FreshStart, ShowsWhatWasRecorded)
{
    TempDir dir;
    compareWithRecording("fresh_start.txt", vantor::test::freshStartTranscript(dir.path()));
}

// A few hundred random sessions print and write exactly what was recorded. A change meant
// to alter behaviour records them again (VANTOR_RECORD_SESSIONS=1) in the same commit.
TEST_P(RandomSessions, PrintAndWriteWhatWasRecorded)
{
    const int seed = GetParam();
    TempDir dir;
    static const TempDir freshDir;
    compareWithRecording(recordingOf(seed),
                         vantor::test::runRandomSession(static_cast<std::uint64_t>(seed),
                                                        dir.path(), freshDir.path()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessions, ::testing::Range(1, SessionCount + 1));
