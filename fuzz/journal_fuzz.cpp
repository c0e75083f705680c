// Any bytes as a session's journal and as a snapshot's: the export and the load report
// what is wrong, never crash, and a load that is refused leaves the session's folder, its
// journal and the station's own files as they were.
#include "fuzz_support.h"
#include "journal_export.h"
#include "script_runner.h"
#include "session/journal.h"
#include "session/session_folder.h"

#include <cstdint>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Station seconds the journal runs for; a replay of years would only make the fuzzer slow.
constexpr long long longestReplayMs = 600'000;

// Every file below `dir` with its bytes, for telling whether anything changed.
std::string contents(const fs::path &dir)
{
    std::string all;
    for (const auto &entry : fs::recursive_directory_iterator(dir)) {
        all += entry.path().string() + '\n';
        if (entry.is_regular_file())
            all += vantor::fuzz::readFile(entry.path().string()) + '\n';
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using vantor::fuzz::check;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::vector<vantor::JournalEntry> entries;
    {
        std::istringstream in(bytes);
        std::ostringstream script;
        const vantor::JournalExport read = vantor::exportJournal(in, script);
        check(read.ok || script.str().empty(), "a damaged journal exports nothing");
        std::istringstream again(bytes);
        vantor::readJournal(again, entries);
    }
    if (!entries.empty() && entries.back().ms > longestReplayMs)
        return 0;

    const fs::path dir = vantor::fuzz::freshDir();
    fs::create_directories(dir / "snapshots" / "fuzzed");
    vantor::fuzz::writeFile((dir / "snapshots" / "fuzzed" / "journal").string(), bytes);
    vantor::fuzz::writeFile((dir / "Vantor.ini").string(), "[ВЕСЫ]\nДельтаХ=3\n");
    vantor::Journal journal(vantor::session::begin(dir.string(), (dir / "session").string()));
    std::ostringstream out;
    vantor::ScriptRunner runner(dir.string(), out);
    runner.setJournal(&journal);
    std::istringstream before("start\ntouch iSL2\nwait 1\n");
    check(runner.run(before) == 0, "the session starts");
    const std::string session = contents(dir / "session");
    const std::string settings = vantor::fuzz::readFile((dir / "Vantor.ini").string());

    std::istringstream load("snapshot load fuzzed\n");
    const bool refused = runner.run(load) == 2;
    for (const char *left : {"Vantor.ini.aside", "Recepts.edb.aside", "rebuild.aside"})
        check(!fs::exists(dir / left), "nothing is left aside after a load");
    if (refused) {
        check(contents(dir / "session") == session, "a refused load leaves the session's folder");
        check(vantor::fuzz::readFile((dir / "Vantor.ini").string()) == settings,
              "a refused load leaves the settings file");
        std::istringstream after("touch iSL1\n");
        check(runner.run(after) != 2, "the station runs on after a refused load");
        check(vantor::fuzz::readFile(journal.path()).ends_with(" touch iSL1\n"),
              "the journal goes on after a refused load");
    }
    return 0;
}
