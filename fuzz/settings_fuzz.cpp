// Any bytes as Vantor.ini: reading never fails, line breaks converted once more change
// nothing, and what is read survives a save.
#include "fuzz_support.h"
#include "shell/cp1251.h"
#include "shell/ini_document.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace vantor;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string text = cp1251ToUtf8(bytes);
    IniDocument doc = IniDocument::parse(text);
    doc.setValue("Печь", "70%", "50");
    if (utf8ToCp1251(cp1251ToUtf8(bytes)) != bytes)
        std::abort();

    // LF becomes CR LF, CR LF becomes CR CR LF, as a second conversion makes it.
    std::string converted;
    for (const char c : bytes) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    const std::string &dir = fuzz::freshDir();
    fuzz::writeFile(dir + "/Vantor.ini", bytes);
    fuzz::writeFile(dir + "/converted.ini", converted);
    std::vector<std::string> problems;
    const std::string read = fuzz::describe(SettingsFile(dir + "/Vantor.ini").load(problems));
    if (fuzz::describe(SettingsFile(dir + "/converted.ini").load(problems)) != read)
        fuzz::fail("converted line breaks read differently");

    fuzz::checkSettingsRoundTrip(dir + "/Vantor.ini");
    return 0;
}
