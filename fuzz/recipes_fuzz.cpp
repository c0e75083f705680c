// Any bytes as Recepts.edb, then what the recipe page, the editor and the sequencer do to
// the table, and what another program does to the file meanwhile, in an order the input's
// last bytes choose. Every problem must come as a TableError. On a file the table made
// itself, each outcome is also foretold from the file as a connection of its own reads it,
// and the rows the table lists are followed: the file as read at opening, then the
// table's own stores and deletes applied to that list.
//
// Input: the file, then the operations, then one byte telling how many bytes the
// operations take. No file bytes: the file is missing, and the table creates it.
#include "fuzz_support.h"
#include "recipes/recipe_table.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using vantor::Recipe;
using vantor::RecipeTable;
using vantor::TableError;
using vantor::fuzz::check;
using vantor::fuzz::fail;
using vantor::fuzz::shown;

namespace {

// What the table stores for a name: cut to 20 characters, then at a NUL (names are bound
// as C strings).
std::string storedName(const std::string &name)
{
    const std::string cut = vantor::cutName(name);
    return cut.substr(0, cut.find('\0'));
}

bool sameValues(const Recipe &a, const Recipe &b)
{
    return a.NAME == b.NAME && a.BUN == b.BUN && a.W == b.W && a.ADD == b.ADD && a.MIX == b.MIX
        && a.TIME == b.TIME && a.UNLD == b.UNLD && a.TUNLD == b.TUNLD;
}

bool amountsUsable(const Recipe &r)
{
    return std::all_of(r.W.begin(), r.W.end(), [](int w) { return w >= 0; }) && r.TIME >= 0
        && r.TUNLD >= 0;
}

// A row of the file as a connection of its own reads it.
struct FileRow
{
    std::int64_t rowid = 0;
    Recipe recipe;
    bool usable = true; // every amount empty or a whole number from 0 to the 32-bit limit
};

// Another program with the file open: reads it, deletes and adds rows between the table's
// operations.
class OtherProgram
{
public:
    explicit OtherProgram(const std::string &path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(m_db);
            m_db = nullptr;
        }
    }
    ~OtherProgram() { sqlite3_close_v2(m_db); }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Every row, in browsing order: by NAME as bytes, then by rowid. For a file whose
    // names are all text.
    std::vector<FileRow> rows() const
    {
        std::vector<FileRow> out;
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db,
                               "SELECT rowid, NAME, BUN1, BUN2, BUN3, BUN4, W1, W2, W3, W4, "
                               "\"ADD\", MIX, TIME, UNLD, TUNLD FROM Recepts",
                               -1, &s, nullptr)
            != SQLITE_OK)
            fail(std::string("the other program cannot read the file: ") + sqlite3_errmsg(m_db));
        while (sqlite3_step(s) == SQLITE_ROW) {
            FileRow row;
            row.rowid = sqlite3_column_int64(s, 0);
            Recipe &r = row.recipe;
            if (const auto *text = sqlite3_column_text(s, 1))
                r.NAME = reinterpret_cast<const char *>(text);
            const auto flag = [&](int col) { return sqlite3_column_int64(s, col) != 0; };
            const auto amount = [&](int col) {
                const sqlite3_int64 v = sqlite3_column_int64(s, col);
                const int type = sqlite3_column_type(s, col);
                row.usable = row.usable
                    && (type == SQLITE_NULL
                        || (type == SQLITE_INTEGER && v >= 0
                            && v <= std::numeric_limits<std::int32_t>::max()));
                return static_cast<int>(v);
            };
            for (std::size_t i = 0; i < 4; ++i)
                r.BUN[i] = flag(2 + static_cast<int>(i));
            for (std::size_t i = 0; i < 4; ++i)
                r.W[i] = amount(6 + static_cast<int>(i));
            r.ADD = flag(10);
            r.MIX = flag(11);
            r.TIME = amount(12);
            r.UNLD = flag(13);
            r.TUNLD = amount(14);
            out.push_back(std::move(row));
        }
        sqlite3_finalize(s);
        std::sort(out.begin(), out.end(), [](const FileRow &a, const FileRow &b) {
            return std::tie(a.recipe.NAME, a.rowid) < std::tie(b.recipe.NAME, b.rowid);
        });
        return out;
    }

    // Deletes the row at `offset` in rowid order, if there is one.
    void deleteRow(int offset)
    {
        run("DELETE FROM Recepts WHERE rowid = "
            "(SELECT rowid FROM Recepts ORDER BY rowid LIMIT 1 OFFSET ?1)",
            [&](sqlite3_stmt *s) { sqlite3_bind_int(s, 1, offset); });
    }

    // Adds a row with a name and a mixing time as text, which SQLite keeps as text unless
    // it reads as a number; a name already there is refused.
    void insert(const std::string &name, const std::string &time)
    {
        run("INSERT INTO Recepts (NAME, TIME) VALUES (?1, ?2)", [&](sqlite3_stmt *s) {
            sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, time.data(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
        });
    }

private:
    template <typename Bind> void run(const char *sql, Bind bind)
    {
        sqlite3_stmt *s = nullptr;
        if (m_db && sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) == SQLITE_OK) {
            bind(s);
            sqlite3_step(s);
        }
        sqlite3_finalize(s);
    }

    sqlite3 *m_db = nullptr;
};

int amount(FuzzedDataProvider &in)
{
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 500) : in.ConsumeIntegral<int>();
}

Recipe fuzzedRecipe(FuzzedDataProvider &in)
{
    Recipe r;
    r.NAME = in.ConsumeRandomLengthString(48);
    const auto flags = in.ConsumeIntegral<std::uint8_t>();
    for (std::size_t i = 0; i < 4; ++i) {
        r.BUN[i] = (flags >> i & 1) != 0;
        r.W[i] = amount(in);
    }
    r.ADD = (flags & 0x10) != 0;
    r.MIX = (flags & 0x20) != 0;
    r.UNLD = (flags & 0x40) != 0;
    r.TIME = amount(in);
    r.TUNLD = amount(in);
    return r;
}

// True when `op` threw a TableError; any other exception is a finding and goes on to
// libFuzzer.
template <typename Op> bool refused(Op op)
{
    try {
        op();
        return false;
    } catch (const TableError &) {
        return true;
    }
}

class Session
{
public:
    Session(const std::string &path, FuzzedDataProvider &in, bool tableMadeTheFile)
        : m_table(path)
        , m_in(in)
        , m_foretold(tableMadeTheFile)
    {
        const bool setUpRefused = refused([&] { m_table.setUp(); });
        if (m_foretold)
            check(!setUpRefused && m_table.available(), "a new recipe file is not usable");
        m_other.emplace(path);
    }

    void run()
    {
        for (int step = 0; step < 64 && m_in.remaining_bytes() > 0; ++step) {
            operate();
            checkInvariants();
        }
    }

private:
    enum Op {
        Open,
        Close,
        Reopen,
        First,
        Next,
        Prior,
        AddRecipe, // the editor's "ЗАПИСАТЬ" on a new recipe
        ChangeRecipe, // the same on the current recipe, maybe renamed
        Delete, // "УДАЛИТЬ"
        Find, // the sequencer reading its recipe
        FindCurrent,
        OtherDeletes,
        OtherAdds,
        // Out of the order the station keeps: only for crashes, no longer foretold.
        LoneAppend,
        LoneEdit,
        LonePost,
        LastOp = LonePost
    };

    void operate()
    {
        const auto op = static_cast<Op>(m_in.ConsumeIntegralInRange<int>(0, LastOp));
        // VANTOR_FUZZ_TRACE=1 lists the operations, for reading a failing input.
        static const bool trace = std::getenv("VANTOR_FUZZ_TRACE") != nullptr;
        if (trace)
            std::fprintf(stderr, "op %d: %zu rows, cursor %d, %s\n", static_cast<int>(op),
                         m_table.names().size(), m_table.currentIndex(),
                         m_table.isOpen() ? "open" : "closed");
        const bool wasOpen = m_table.isOpen();
        switch (op) {
        case Open:
            check(!refused([&] { m_table.open(); }) || !m_foretold, "open refused");
            if (!wasOpen && m_foretold)
                tableReadTheFile();
            break;
        case Close:
            m_table.close();
            check(!m_table.isOpen(), "open after close");
            break;
        case Reopen:
            m_table.close();
            check(!refused([&] { m_table.open(); }) || !m_foretold, "reopen refused");
            if (m_foretold)
                tableReadTheFile();
            break;
        case First:
        case Next:
        case Prior:
            move(op);
            break;
        case AddRecipe:
            addRecipe(fuzzedRecipe(m_in));
            break;
        case ChangeRecipe:
            changeRecipe(fuzzedRecipe(m_in), m_in.ConsumeBool());
            break;
        case Delete:
            deleteRecipe();
            break;
        case Find:
            find(m_in.ConsumeRandomLengthString(48));
            break;
        case FindCurrent:
            find(m_table.currentName());
            break;
        case OtherDeletes:
            m_other->deleteRow(m_in.ConsumeIntegralInRange(0, 8));
            break;
        case OtherAdds: {
            const std::string name = m_in.ConsumeRandomLengthString(48);
            m_other->insert(name, m_in.ConsumeRandomLengthString(12));
            break;
        }
        case LoneAppend:
            m_foretold = false;
            m_table.Append();
            m_table.buffer() = fuzzedRecipe(m_in);
            break;
        case LoneEdit:
            m_foretold = false;
            refused([&] { m_table.Edit(); });
            break;
        case LonePost:
            m_foretold = false;
            refused([&] { m_table.Post(); });
            break;
        }
    }

    void move(Op op)
    {
        const int n = static_cast<int>(m_table.names().size());
        const int before = m_table.currentIndex();
        int expected = before;
        bool eof = m_table.Eof();
        if (op == First) {
            m_table.First();
            expected = n ? 0 : -1;
            eof = n == 0;
        } else if (op == Next) {
            m_table.Next();
            if (before + 1 < n)
                ++expected;
            else
                eof = true;
        } else {
            m_table.Prior();
            expected = std::max(before - 1, n ? 0 : -1);
            eof = n == 0;
        }
        check(m_table.currentIndex() == expected, "the cursor moved wrongly");
        check(m_table.Eof() == eof, "Eof is wrong after a move");
    }

    void addRecipe(const Recipe &values)
    {
        const std::vector<FileRow> file = fileIfForetold();
        m_table.Append();
        m_table.buffer() = values;
        const bool wasOpen = m_table.isOpen();
        const bool threw = refused([&] { m_table.Post(); });
        if (!m_foretold)
            return;
        Recipe stored = values;
        stored.NAME = storedName(values.NAME);
        const bool taken = std::any_of(file.begin(), file.end(), [&](const FileRow &row) {
            return row.recipe.NAME == stored.NAME;
        });
        const bool expectRefusal = !wasOpen || taken;
        if (threw != expectRefusal)
            fail(std::string(threw ? "refused" : "stored") + " a new recipe " + shown(stored.NAME)
                 + (wasOpen ? "" : " on a closed table") + (taken ? ", a name already there" : ""));
        if (threw)
            return;
        const std::vector<FileRow> after = m_other->rows();
        check(after.size() == file.size() + 1, "a new recipe is not one more row");
        const auto row = std::find_if(after.begin(), after.end(), [&](const FileRow &r) {
            return r.recipe.NAME == stored.NAME;
        });
        check(row != after.end(), "the new recipe is not in the file");
        placed(*row);
        check(sameValues(m_table.current(), stored), "the new recipe is not the current one");
        check(m_table.current().unusable.empty() == amountsUsable(stored),
              "the new recipe's amounts judged wrongly");
    }

    void changeRecipe(const Recipe &values, bool rename)
    {
        const std::vector<FileRow> file = fileIfForetold();
        const bool empty = m_table.names().empty();
        // Edit reads the record: one deleted by another program is refused, and the list
        // read again.
        const bool goneAtEdit
            = m_foretold && !empty && !listedRowInFile(m_table.currentIndex(), file);
        const bool editRefused = refused([&] { m_table.Edit(); });
        if (m_foretold) {
            check(editRefused == (empty || goneAtEdit),
                  "Edit refused with a record, or taken without one");
            if (goneAtEdit)
                tableReadTheFile();
        }
        if (editRefused)
            return;
        if (m_foretold)
            check(sameValues(m_table.buffer(), m_table.current()), "Edit not on the current");
        Recipe changed = values;
        if (!rename)
            changed.NAME = m_table.buffer().NAME;
        m_table.buffer() = changed;
        const bool wasOpen = m_table.isOpen();
        // The row being changed: the current one of the table's list.
        const int index = m_table.currentIndex();
        const std::int64_t rowid
            = m_foretold ? m_shown.at(static_cast<std::size_t>(index)).rowid : 0;
        const bool gone = m_foretold && !listedRowInFile(index, file);
        const bool threw = refused([&] { m_table.Post(); });
        if (!m_foretold)
            return;

        changed.NAME = storedName(changed.NAME);
        const bool taken = std::any_of(file.begin(), file.end(), [&](const FileRow &row) {
            return row.recipe.NAME == changed.NAME && row.rowid != rowid;
        });
        const bool expectRefusal = !wasOpen || gone || taken;
        if (threw != expectRefusal)
            fail(std::string(threw ? "refused" : "stored") + " a change to " + shown(changed.NAME)
                 + (wasOpen ? "" : " on a closed table") + (gone ? ", a deleted row" : "")
                 + (taken ? ", a name already there" : ""));
        if (wasOpen && gone)
            tableReadTheFile();
        if (!threw) {
            m_shown.erase(m_shown.begin() + index);
            const std::vector<FileRow> after = m_other->rows();
            const auto row = std::find_if(after.begin(), after.end(),
                                          [&](const FileRow &r) { return r.rowid == rowid; });
            check(row != after.end(), "the changed recipe is not in the file");
            placed(*row);
            check(sameValues(m_table.current(), changed), "the changed recipe is not current");
            check(m_table.current().unusable.empty() == amountsUsable(changed),
                  "the changed recipe's amounts judged wrongly");
        }
    }

    void deleteRecipe()
    {
        const std::vector<FileRow> file = fileIfForetold();
        const bool wasOpen = m_table.isOpen();
        const bool empty = m_table.names().empty();
        const int index = m_table.currentIndex();
        const bool gone = m_foretold && !empty && !listedRowInFile(index, file);
        const bool threw = refused([&] { m_table.Delete(); });
        if (!m_foretold)
            return;
        const bool expectRefusal = !wasOpen || empty || gone;
        if (threw != expectRefusal)
            fail(std::string(threw ? "refused" : "made") + " a deletion"
                 + (wasOpen ? "" : " on a closed table") + (empty ? " without records" : "")
                 + (gone ? " of a deleted row" : ""));
        if (wasOpen && gone) {
            tableReadTheFile();
        } else if (!threw) {
            m_shown.erase(m_shown.begin() + index);
            listed();
            // The row below takes the cursor, or the one above after the last.
            const int expected = std::min(index, static_cast<int>(m_shown.size()) - 1);
            check(m_table.currentIndex() == expected, "the cursor is elsewhere after a deletion");
            check(m_table.Eof() == m_shown.empty(), "Eof is wrong after a deletion");
        }
    }

    void find(const std::string &name)
    {
        std::optional<Recipe> found;
        if (refused([&] { found = m_table.find(name); })) {
            check(!m_foretold, "find refused on a file the table made");
            return;
        }
        if (!m_foretold)
            return;
        // The first row of that name by rowid, as the sequencer has always read it.
        const std::string key = name.substr(0, name.find('\0'));
        const std::vector<FileRow> rows = m_other->rows();
        const FileRow *first = nullptr;
        for (const FileRow &row : rows) {
            if (row.recipe.NAME == key && (!first || row.rowid < first->rowid))
                first = &row;
        }
        check(found.has_value() == (first != nullptr), "find disagrees with the file");
        if (first) {
            check(sameValues(*found, first->recipe), "find read other values than the file's");
            check(found->unusable.empty() == first->usable, "find judged the amounts wrongly");
        }
    }

    std::vector<FileRow> fileIfForetold() const
    {
        return m_foretold ? m_other->rows() : std::vector<FileRow>{};
    }

    // The listed row at `index` is still in the file when a row has its rowid and its
    // name: a rowid the file gave to a recipe stored since is not this row's.
    bool listedRowInFile(int index, const std::vector<FileRow> &file) const
    {
        const FileRow &listed = m_shown.at(static_cast<std::size_t>(index));
        return std::any_of(file.begin(), file.end(), [&](const FileRow &row) {
            return row.rowid == listed.rowid && row.recipe.NAME == listed.recipe.NAME;
        });
    }

    // The table has just read the file: it lists the file's rows in browsing order.
    void tableReadTheFile()
    {
        m_shown = m_other->rows();
        listed();
    }

    // The table has just stored `row` (read back from the file): it is listed in its place
    // in the browsing order, and current.
    void placed(const FileRow &row)
    {
        // A rowid still listed was left by a row another program deleted: the table
        // reads the whole file again.
        if (std::any_of(m_shown.begin(), m_shown.end(),
                        [&](const FileRow &listed) { return listed.rowid == row.rowid; })) {
            tableReadTheFile();
            const auto at = std::find_if(m_shown.begin(), m_shown.end(),
                                         [&](const FileRow &r) { return r.rowid == row.rowid; });
            check(m_table.currentIndex() == static_cast<int>(at - m_shown.begin()),
                  "the stored recipe is not current");
            return;
        }
        const auto at = std::lower_bound(
            m_shown.begin(), m_shown.end(), row, [](const FileRow &a, const FileRow &b) {
                return std::tie(a.recipe.NAME, a.rowid) < std::tie(b.recipe.NAME, b.rowid);
            });
        const auto index = static_cast<int>(at - m_shown.begin());
        m_shown.insert(at, row);
        listed();
        check(m_table.currentIndex() == index, "the stored recipe is not current");
        check(!m_table.Eof(), "Eof after a store");
    }

    // The table lists the rows followed here, and its current record is the listed one.
    void listed()
    {
        const auto &names = m_table.names();
        bool same = names.size() == m_shown.size();
        for (std::size_t i = 0; same && i < names.size(); ++i)
            same = names[i] == m_shown[i].recipe.NAME;
        if (!same) {
            std::string lists = "the table lists";
            for (const std::string &name : names)
                lists += " " + shown(name);
            lists += ", not";
            for (const FileRow &row : m_shown)
                lists += " " + shown(row.recipe.NAME);
            fail(lists);
        }
        if (m_shown.empty())
            return;
        const FileRow &row = m_shown.at(static_cast<std::size_t>(m_table.currentIndex()));
        check(sameValues(m_table.current(), row.recipe), "the current record is not the file's");
        check(m_table.current().unusable.empty() == row.usable, "amounts judged wrongly");
    }

    void checkInvariants()
    {
        const auto n = static_cast<int>(m_table.names().size());
        const int i = m_table.currentIndex();
        check(n == 0 ? i == -1 : i >= 0 && i < n, "the cursor is off the rows");
        check(m_table.empty() == (n == 0), "empty() disagrees with names()");
        // The current record is read from the file: one another program deleted since is
        // refused, and the list read again.
        Recipe current;
        const bool gone = n && m_foretold && !listedRowInFile(i, m_other->rows());
        if (refused([&] { current = m_table.current(); })) {
            check(gone || !m_foretold, "the current record refused while in the file");
            if (m_foretold)
                tableReadTheFile();
            return;
        }
        check(!gone, "a current record deleted elsewhere was read");
        if (n)
            check(current.NAME == m_table.names()[static_cast<std::size_t>(i)],
                  "the current record is not the highlighted name");
        check(vantor::refusalToProduce(current).empty() == current.unusable.empty(),
              "a recipe named unusable is produced, or one not named is refused");
        check(!m_table.isOpen() || m_table.available(), "open without a file");
        if (m_foretold)
            listed();
    }

    RecipeTable m_table;
    FuzzedDataProvider &m_in;
    bool m_foretold;
    std::optional<OtherProgram> m_other;
    std::vector<FileRow> m_shown; // the rows the table should list
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::size_t opBytes = 0;
    if (size > 0)
        opBytes = std::min<std::size_t>(data[size - 1], size - 1);
    const std::size_t fileBytes = size == 0 ? 0 : size - 1 - opBytes;

    const std::string path = vantor::fuzz::freshDir() + "/Recepts.edb";
    if (fileBytes > 0)
        vantor::fuzz::writeFile(path, std::string(reinterpret_cast<const char *>(data), fileBytes));
    FuzzedDataProvider ops(data + fileBytes, opBytes);
    Session(path, ops, fileBytes == 0).run();
    return 0;
}
