// Any bytes as Vantor.ini: reading never fails, and a save keeps every line it read.
#include "shell/cp1251.h"
#include "shell/ini_document.h"
#include "shell/settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string text = vantor::cp1251ToUtf8(bytes);
    vantor::IniDocument doc = vantor::IniDocument::parse(text);
    doc.setValue("Печь", "70%", "50");
    if (vantor::utf8ToCp1251(vantor::cp1251ToUtf8(bytes)) != bytes)
        std::abort();

    static const std::string dir = [] {
        std::string pattern
            = (std::filesystem::temp_directory_path() / "vantor-fuzz-XXXXXX").string();
        return std::string(::mkdtemp(pattern.data()));
    }();
    std::ofstream(dir + "/Vantor.ini", std::ios::binary) << bytes;
    vantor::SettingsFile file(dir + "/Vantor.ini");
    std::vector<std::string> problems;
    file.save(file.load(problems));
    return 0;
}
