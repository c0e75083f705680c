// Any text as a vantor-sim script: the runner reports errors, it never crashes.
#include "fuzz_support.h"
#include "script_runner.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace {

// Station seconds the script waits in all, roughly; a script may wait for years, which is
// no fault but would only make the fuzzer slow.
long long waitedSeconds(const std::string &script)
{
    std::istringstream lines(script);
    std::string line;
    long long total = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> words;
        try {
            words = vantor::splitScriptLine(line);
        } catch (const std::invalid_argument &) {
            break; // the runner stops here
        }
        if (words.size() != 2 || words[0] != "wait")
            continue;
        const std::string whole = words[1].substr(0, words[1].find('.'));
        if (whole.empty() || whole.size() > 9
            || whole.find_first_not_of("0123456789") != std::string::npos)
            break; // no number of seconds: the runner stops here
        total += std::stoll(whole);
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    if (waitedSeconds(text) > 600)
        return 0;
    std::istringstream script(text);
    std::ostringstream out;
    vantor::ScriptRunner(vantor::fuzz::freshDir(), out).run(script);
    return 0;
}
