#include "recipe_table.h"

#include "../file_message.h"
#include "sqlite_reason.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <sqlite3.h>
#include <sys/stat.h>

namespace vantor {

namespace {

const char *const createTable
    = "CREATE TABLE Recepts (\"NAME\" TEXT, \"BUN1\" INTEGER, \"BUN2\" INTEGER, \"BUN3\" INTEGER, "
      "\"BUN4\" INTEGER, \"W1\" INTEGER, \"W2\" INTEGER, \"W3\" INTEGER, \"W4\" INTEGER, "
      "\"ADD\" INTEGER, \"MIX\" INTEGER, \"TIME\" INTEGER, \"UNLD\" INTEGER, \"TUNLD\" INTEGER);"
      "CREATE UNIQUE INDEX PriKey ON Recepts(\"NAME\");";

// The list holds rowids and names alone, read in the order of the NAME index; a record's
// fields are read when it is asked for.
const char *const selectNames = "SELECT rowid, NAME FROM Recepts ORDER BY NAME, rowid";
// These read the rowid, then the columns in the order `readRecipe` takes them.
const char *const selectByRowid
    = "SELECT rowid, NAME, BUN1, BUN2, BUN3, BUN4, W1, W2, W3, W4, \"ADD\", MIX, TIME, UNLD, TUNLD "
      "FROM Recepts WHERE rowid = ?1";
// The first of equal names, as the browsing order has it.
const char *const selectByName
    = "SELECT rowid, NAME, BUN1, BUN2, BUN3, BUN4, W1, W2, W3, W4, \"ADD\", MIX, TIME, UNLD, TUNLD "
      "FROM Recepts WHERE NAME = ?1 ORDER BY rowid LIMIT 1";

const char *const insertRow
    = "INSERT INTO Recepts (NAME, BUN1, BUN2, BUN3, BUN4, W1, W2, W3, W4, \"ADD\", MIX, TIME, "
      "UNLD, TUNLD) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)";

const char *const updateRow
    = "UPDATE Recepts SET NAME = ?1, BUN1 = ?2, BUN2 = ?3, BUN3 = ?4, BUN4 = ?5, W1 = ?6, "
      "W2 = ?7, W3 = ?8, W4 = ?9, \"ADD\" = ?10, MIX = ?11, TIME = ?12, UNLD = ?13, TUNLD = ?14 "
      "WHERE rowid = ?15 AND IFNULL(NAME, '') = ?16";

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc;
};

bool columnFlag(sqlite3_stmt *s, int col)
{
    return sqlite3_column_int64(s, col) != 0;
}

// A weight or a time as the editor writes it: a whole number from 0 up to the 32-bit
// limit, or nothing (0). Anything else is read as before, cut to 32 bits, and named in
// `unusable` so that the recipe is not produced.
int columnAmount(sqlite3_stmt *s, int col, std::string &unusable)
{
    const int type = sqlite3_column_type(s, col);
    const sqlite3_int64 value = sqlite3_column_int64(s, col);
    const bool fits = value >= 0 && value <= std::numeric_limits<std::int32_t>::max();
    if (type == SQLITE_NULL || (type == SQLITE_INTEGER && fits) || !unusable.empty())
        return static_cast<int>(value);
    unusable = std::string(sqlite3_column_name(s, col)) + " = ";
    if (type == SQLITE_BLOB) {
        unusable += "<двоичные данные>";
    } else if (const auto *text = sqlite3_column_text(s, col)) {
        unusable += reinterpret_cast<const char *>(text);
    }
    return static_cast<int>(value);
}

// Columns 1 to 14 of a row; column 0 is the rowid.
Recipe readRecipe(sqlite3_stmt *s)
{
    Recipe r;
    if (const auto *text = sqlite3_column_text(s, 1))
        r.NAME = reinterpret_cast<const char *>(text);
    for (int i = 0; i < 4; ++i)
        r.BUN[static_cast<std::size_t>(i)] = columnFlag(s, 2 + i);
    for (int i = 0; i < 4; ++i)
        r.W[static_cast<std::size_t>(i)] = columnAmount(s, 6 + i, r.unusable);
    r.ADD = columnFlag(s, 10);
    r.MIX = columnFlag(s, 11);
    r.TIME = columnAmount(s, 12, r.unusable);
    r.UNLD = columnFlag(s, 13);
    r.TUNLD = columnAmount(s, 14, r.unusable);
    return r;
}

void bindRecipe(sqlite3_stmt *s, const Recipe &r)
{
    sqlite3_bind_text(s, 1, r.NAME.c_str(), -1, SQLITE_TRANSIENT);
    for (int i = 0; i < 4; ++i) {
        sqlite3_bind_int(s, 2 + i, r.BUN[static_cast<std::size_t>(i)] ? 1 : 0);
        sqlite3_bind_int(s, 6 + i, r.W[static_cast<std::size_t>(i)]);
    }
    sqlite3_bind_int(s, 10, r.ADD ? 1 : 0);
    sqlite3_bind_int(s, 11, r.MIX ? 1 : 0);
    sqlite3_bind_int(s, 12, r.TIME);
    sqlite3_bind_int(s, 13, r.UNLD ? 1 : 0);
    sqlite3_bind_int(s, 14, r.TUNLD);
}

const char *const deletedElsewhere = "рецепт уже удалён другой программой";

} // namespace

std::string cutName(const std::string &name)
{
    int characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(name[i]) & 0xC0) != 0x80;
        if (startsCharacter && ++characters > RecipeTable::NameLength)
            return name.substr(0, i);
    }
    return name;
}

RecipeTable::RecipeTable(std::string path)
    : m_path(std::move(path))
{
}

RecipeTable::~RecipeTable()
{
    sqlite3_close_v2(m_db);
}

// `what` goes on from "Файл рецептов Recepts.edb": what is wrong, then what it cost.
void RecipeTable::fail(const std::string &what) const
{
    throw TableError(fileMessage("Файл рецептов " + fileName(m_path) + " " + what, m_path));
}

void RecipeTable::setUp()
{
    struct stat st
    {
    };
    const bool exists = ::stat(m_path.c_str(), &st) == 0;
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (exists ? 0 : SQLITE_OPEN_CREATE);
    if (sqlite3_open_v2(m_path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string why = sqliteReason(db ? sqlite3_errcode(db) : SQLITE_CANTOPEN);
        sqlite3_close_v2(db);
        m_unavailable = why;
        fail(why + ": рецепты недоступны");
    }
    sqlite3_busy_timeout(db, 2000);
    auto refuse = [&](const std::string &why) {
        const int code = sqlite3_errcode(db);
        const std::string msg = why.empty() ? sqliteReason(code) : why;
        m_lockedAtSetUp = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        sqlite3_close_v2(db);
        m_unavailable = msg;
        fail(msg + ": рецепты недоступны, файл не изменён");
    };

    // No WAL: nothing but the database file itself lies beside the station.
    if (sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr)
        != SQLITE_OK)
        refuse({});
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.ok() || sqlite3_step(check.get()) != SQLITE_ROW)
            refuse({});
        const auto *verdict = sqlite3_column_text(check.get(), 0);
        if (!verdict || std::string(reinterpret_cast<const char *>(verdict)) != "ok")
            refuse("повреждён");
    }
    bool hasTable = false;
    {
        Statement q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Recepts'");
        if (!q.ok())
            refuse({});
        hasTable = sqlite3_step(q.get()) == SQLITE_ROW;
    }
    if (!hasTable && sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        refuse({});
    if (!Statement(db, selectByRowid).ok())
        refuse("не содержит полей рецептов в таблице Recepts");
    m_db = db;
    m_unavailable.clear();
    m_lockedAtSetUp = false;
}

void RecipeTable::open()
{
    if (m_open)
        return;
    if (!m_db && m_lockedAtSetUp)
        setUp();
    if (!m_db)
        return;
    // The list follows this program's own changes; it is read again only when another
    // program has changed the file since, so that opening the page anew costs nothing.
    if (!listKept())
        reload();
    m_open = true;
    First();
}

bool RecipeTable::listKept() const
{
    const std::int64_t version = fileVersion();
    return m_listed && version >= 0 && version == m_listedVersion;
}

void RecipeTable::readAhead()
{
    if (!m_db || m_open || listKept())
        return;
    try {
        reload();
    } catch (const TableError &) {
        m_listed = false; // the opening tries again, and says why it cannot
    }
}

std::int64_t RecipeTable::fileVersion() const
{
    Statement q(m_db, "PRAGMA data_version");
    if (!q.ok() || sqlite3_step(q.get()) != SQLITE_ROW)
        return -1; // unknown: read the list again
    return sqlite3_column_int64(q.get(), 0);
}

void RecipeTable::close()
{
    // Every change is committed when it is made; nothing is left to flush.
    m_open = false;
    m_state = State::Browse;
}

void RecipeTable::reload()
{
    Statement q(m_db, selectNames);
    if (!q.ok())
        fail(sqliteReason(sqlite3_errcode(m_db)) + ": список рецептов не прочитан");
    std::vector<std::int64_t> rowids;
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(q.get())) == SQLITE_ROW) {
        rowids.push_back(sqlite3_column_int64(q.get(), 0));
        const auto *name = sqlite3_column_text(q.get(), 1);
        names.emplace_back(name ? reinterpret_cast<const char *>(name) : "");
    }
    if (rc != SQLITE_DONE)
        fail(sqliteReason(sqlite3_errcode(m_db)) + ": список рецептов не прочитан");
    m_rowids = std::move(rowids);
    m_names = std::move(names);
    m_listed = true;
    m_listedVersion = fileVersion();
    ++m_revision;
    // Another program may have deleted rows: the cursor stays on the list.
    m_index = std::clamp(m_index, 0, std::max(0, static_cast<int>(m_rowids.size()) - 1));
}

void RecipeTable::moveTo(std::int64_t rowid)
{
    for (std::size_t i = 0; i < m_rowids.size(); ++i) {
        if (m_rowids[i] == rowid)
            m_index = static_cast<int>(i);
    }
    m_eof = m_rowids.empty();
}

std::optional<Recipe> RecipeTable::readOne(const char *query,
                                           const std::function<void(sqlite3_stmt *)> &bind) const
{
    Statement q(m_db, query);
    if (!q.ok())
        fail(sqliteReason(sqlite3_errcode(m_db)) + ": рецепт не прочитан");
    bind(q.get());
    const int rc = sqlite3_step(q.get());
    if (rc == SQLITE_ROW)
        return readRecipe(q.get());
    if (rc != SQLITE_DONE)
        fail(sqliteReason(sqlite3_errcode(m_db)) + ": рецепт не прочитан");
    return std::nullopt;
}

std::optional<Recipe> RecipeTable::readRow(std::int64_t rowid) const
{
    return readOne(selectByRowid, [rowid](sqlite3_stmt *q) { sqlite3_bind_int64(q, 1, rowid); });
}

void RecipeTable::forgetGoneRow(std::int64_t rowid)
{
    reload();
    moveTo(rowid);
    throw TableError(deletedElsewhere);
}

void RecipeTable::First()
{
    m_index = 0;
    m_eof = m_rowids.empty();
}

void RecipeTable::Next()
{
    if (m_index + 1 < static_cast<int>(m_rowids.size()))
        ++m_index;
    else
        m_eof = true;
}

void RecipeTable::Prior()
{
    if (m_index > 0)
        --m_index;
    m_eof = m_rowids.empty();
}

Recipe RecipeTable::current()
{
    if (m_rowids.empty())
        return {};
    const auto i = static_cast<std::size_t>(m_index);
    std::optional<Recipe> stored = m_db ? readRow(m_rowids[i]) : std::nullopt;
    // A rowid the file has given to another recipe since is not the listed one.
    if (!stored || stored->NAME != m_names[i])
        forgetGoneRow(m_rowids[i]);
    return std::move(*stored);
}

const std::string &RecipeTable::currentName() const
{
    static const std::string none;
    return m_names.empty() ? none : m_names[static_cast<std::size_t>(m_index)];
}

void RecipeTable::Append()
{
    m_state = State::Insert;
    m_buffer = Recipe{};
}

void RecipeTable::Edit()
{
    if (m_rowids.empty())
        fail("пуст: изменять нечего");
    m_buffer = current();
    m_state = State::Edit;
    m_edited = m_rowids[static_cast<std::size_t>(m_index)];
}

void RecipeTable::requireWritable(const char *nothingDone) const
{
    if (!m_db)
        fail((m_unavailable.empty() ? std::string("недоступен") : m_unavailable) + ": "
             + nothingDone);
    if (!m_open)
        throw TableError(std::string("таблица рецептов закрыта: ") + nothingDone);
}

void RecipeTable::Post()
{
    requireWritable("рецепт не записан");
    if (m_state == State::Browse)
        fail("не изменён: ни один рецепт не добавляется и не изменяется");
    const bool inserting = m_state == State::Insert;
    m_state = State::Browse;
    Recipe r = m_buffer;
    r.NAME = cutName(r.NAME);
    Statement s(m_db, inserting ? insertRow : updateRow);
    if (!s.ok())
        fail(sqliteReason(sqlite3_errcode(m_db)) + ": рецепт не записан");
    bindRecipe(s.get(), r);
    // The row edited, by its rowid and its name as listed: a rowid the file has given to
    // another recipe since is no longer this recipe's.
    const std::int64_t editedRow = inserting ? 0 : m_edited;
    const auto edited = std::find(m_rowids.begin(), m_rowids.end(), editedRow);
    const auto editedIndex = static_cast<std::size_t>(edited - m_rowids.begin());
    if (!inserting) {
        if (edited == m_rowids.end())
            throw TableError(deletedElsewhere);
        sqlite3_bind_int64(s.get(), 15, editedRow);
        sqlite3_bind_text(s.get(), 16, m_names[editedIndex].c_str(), -1, SQLITE_TRANSIENT);
    }
    if (sqlite3_step(s.get()) != SQLITE_DONE)
        fail(sqliteReason(sqlite3_errcode(m_db)) + ": рецепт не записан");
    const std::int64_t rowid = inserting ? sqlite3_last_insert_rowid(m_db) : editedRow;
    if (!inserting && sqlite3_changes(m_db) == 0)
        forgetGoneRow(rowid);
    if (!inserting)
        removeRow(editedIndex);
    placeRow(rowid);
    if (m_written)
        m_written(true, r.NAME);
}

void RecipeTable::Delete()
{
    requireWritable("рецепт не удалён");
    if (m_rowids.empty())
        fail("пуст: удалять нечего");
    Statement s(m_db, "DELETE FROM Recepts WHERE rowid = ?1 AND IFNULL(NAME, '') = ?2");
    const auto index = static_cast<std::size_t>(m_index);
    sqlite3_bind_int64(s.get(), 1, m_rowids[index]);
    sqlite3_bind_text(s.get(), 2, m_names[index].c_str(), -1, SQLITE_TRANSIENT);
    if (!s.ok() || sqlite3_step(s.get()) != SQLITE_DONE)
        fail(sqliteReason(sqlite3_errcode(m_db)) + ": рецепт не удалён");
    if (sqlite3_changes(m_db) == 0)
        forgetGoneRow(m_rowids[index]);
    const std::string name = m_names[index];
    removeRow(index);
    m_eof = m_rowids.empty();
    if (m_written)
        m_written(false, name);
}

// The list follows a change the station made itself without reading the table again:
// at a hundred thousand recipes a store costs one lookup, not a reload.
void RecipeTable::removeRow(std::size_t index)
{
    m_rowids.erase(m_rowids.begin() + static_cast<std::ptrdiff_t>(index));
    m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(index));
    ++m_revision;
    m_index = std::clamp(m_index, 0, std::max(0, static_cast<int>(m_rowids.size()) - 1));
}

// Reads the row back as stored and puts it in its place in the browsing order; it
// becomes current.
void RecipeTable::placeRow(std::int64_t rowid)
{
    const std::optional<Recipe> stored = readRow(rowid);
    if (!stored)
        fail("не содержит рецепта, только что записанного");
    // A listed row under the same rowid was deleted by another program, which the file
    // has since reused: the list is stale, read it all.
    if (std::find(m_rowids.begin(), m_rowids.end(), rowid) != m_rowids.end()) {
        reload();
        moveTo(rowid);
        return;
    }
    // Its place in the order of (NAME, rowid).
    auto at = std::lower_bound(m_names.begin(), m_names.end(), stored->NAME) - m_names.begin();
    while (at < std::ssize(m_names) && m_names[static_cast<std::size_t>(at)] == stored->NAME
           && m_rowids[static_cast<std::size_t>(at)] < rowid)
        ++at;
    m_names.insert(m_names.begin() + at, stored->NAME);
    m_rowids.insert(m_rowids.begin() + at, rowid);
    ++m_revision;
    m_index = static_cast<int>(at);
    m_eof = false;
}

std::optional<Recipe> RecipeTable::find(const std::string &name) const
{
    if (!m_db)
        return std::nullopt;
    return readOne(selectByName, [&name](sqlite3_stmt *q) {
        sqlite3_bind_text(q, 1, name.c_str(), -1, SQLITE_TRANSIENT);
    });
}

std::string refusalToProduce(const Recipe &recipe)
{
    if (recipe.unusable.empty())
        return {};
    return "рецепт «" + recipe.NAME + "» не годится для производства: " + recipe.unusable
        + " вне допустимых пределов";
}

} // namespace vantor
