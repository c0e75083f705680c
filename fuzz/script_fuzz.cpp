// Any text as a vantor-sim script: the runner reports errors, it never crashes.
#include "script_runner.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const std::string dir = [] {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vantor-fuzz-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    std::istringstream script(std::string(reinterpret_cast<const char *>(data), size));
    std::ostringstream out;
    vantor::ScriptRunner(dir, out).run(script);
    return 0;
}
