// The whole station over any bytes as Recepts.edb: the operator opens the recipe page and
// its lock, walks the list, chooses, adds, changes and deletes recipes and starts runs, and
// the panel reads the list ahead, in an order the input's last bytes choose. Problems go
// to the error box; a crash, a sanitizer report or an exception out of the station is a
// finding, and so is a grid that does not list the open table with its current row
// highlighted.
//
// Input: the file, then the actions, then one byte telling how many bytes the actions
// take (as for recipes_fuzz).
#include "fuzz_support.h"
#include "station.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using vantor::fuzz::check;

namespace {

const char *const touches[] = {
    "iSL1",
    "iSL2",
    "iSL5", // production, recipes, control page
    "dxfCB12", // the recipe lock
    "dxfColorButton8",
    "dxfCB9",
    "dxfCB10",
    "dxfCB11", // choose, add, change, delete
    "StartB",
    "Form5.dxfColorButton1",
    "Form5.dxfColorButton2", // run, resume or not
    "Form3.Panel2",
    "Form3.iB1",
    "Form3.iB2",
    "Form3.iB3",
    "Form3.iB4",
    "Form3.iADD",
    "Form3.iMIX",
    "Form3.iUNLD",
    "Form3.dxfColorButton2",
    "Form3.dxfColorButton1",
    "Form4.dxfColorButton1", // the editor and its warning
    "Form2.Button23",
    "Form2.Button51",
    "Form2.Button52", // ←, ВВОД, ESC
};
constexpr int touchCount = static_cast<int>(std::size(touches));

// Keys for typing: the password, digits for weights and times, and a few letters and the
// blank for names.
const char *const characters[] = {"5", "9", "3", "0", "1", "4", "Б", "Е", "Т", "О", "Н", " ", "№"};

void type(vantor::Station &station, const std::string &text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        while (i + length < text.size()
               && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        station.touch("Form2." + vantor::Keyboard::keyFor(text.substr(i, length)));
        i += length;
    }
}

void checkGrid(const vantor::Station &station)
{
    const vantor::RecipeTable &table = station.recipeTable();
    const vantor::Grid &grid = station.form().DBGrid1;
    const int n = static_cast<int>(table.names().size());
    const int current = table.currentIndex();
    check(n == 0 ? current == -1 : current >= 0 && current < n, "the cursor is off the rows");
    if (table.isOpen()) {
        check(grid.shownRows() == table.names(), "the grid lists other rows than the table");
        check(grid.current == current, "the grid highlights another row than the current");
    } else {
        check(grid.shownRows().empty() && grid.current == -1, "a closed table is listed");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::size_t actionBytes = 0;
    if (size > 0)
        actionBytes = std::min<std::size_t>(data[size - 1], size - 1);
    const std::size_t fileBytes = size == 0 ? 0 : size - 1 - actionBytes;

    const std::string &dir = vantor::fuzz::freshDir();
    if (fileBytes > 0)
        vantor::fuzz::writeFile(dir + "/Recepts.edb",
                                std::string(reinterpret_cast<const char *>(data), fileBytes));
    FuzzedDataProvider in(data + fileBytes, actionBytes);

    vantor::Station station(dir);
    station.setErrorBox([](const std::string &) {});
    station.start();
    for (int step = 0; step < 100 && in.remaining_bytes() > 0 && !station.ended(); ++step) {
        const int action = in.ConsumeIntegralInRange(0, touchCount + 6);
        if (action < touchCount) {
            check(station.touch(touches[action]), "a control is missing");
        } else if (action == touchCount) {
            station.rockerClick("iSwitchRocker3Way1", true);
        } else if (action == touchCount + 1) {
            station.rockerClick("iSwitchRocker3Way1", false);
        } else if (action == touchCount + 2) {
            type(station, "593");
        } else if (action == touchCount + 3) {
            type(station, std::to_string(in.ConsumeIntegralInRange(0, 999)));
        } else if (action == touchCount + 4) {
            type(station,
                 characters[in.ConsumeIntegralInRange<std::size_t>(0, std::size(characters) - 1)]);
        } else if (action == touchCount + 5) {
            station.readRecipesAhead(); // as the panel does once its window is up
        } else {
            station.advance(in.ConsumeIntegralInRange(0, 3000));
        }
        checkGrid(station);
    }
    return 0;
}
