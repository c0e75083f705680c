#pragma once

#include "recipe.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vantor {

// An error of the table that the panel shows in its error box.
class TableError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The recipe table in `Recepts.edb` (SQLite): ascending by NAME, unique NAME, a
// current-record cursor, and every post and delete committed at once.
class RecipeTable
{
public:
    static constexpr int NameLength = 20;

    explicit RecipeTable(std::string path);
    ~RecipeTable();
    RecipeTable(const RecipeTable &) = delete;
    RecipeTable &operator=(const RecipeTable &) = delete;

    // Start-up: creates the file and the table when missing; an existing table is used
    // as it is. A file that is no usable recipe database is left alone and the table
    // stays unavailable: throws TableError saying what is wrong. A file locked by another
    // program is tried again at the next `open`.
    void setUp();
    bool available() const { return m_db != nullptr; }
    // Told of every recipe stored (true) or deleted (false), once it is in the file.
    void onWritten(std::function<void(bool stored, const std::string &name)> written)
    {
        m_written = std::move(written);
    }
    const std::string &path() const { return m_path; }

    // `Active`: opening lists the records in index order; the first is current. The list
    // is read from the file at the first opening and again only when another program has
    // changed the file since.
    // Throws TableError when a file locked at start-up is still not usable.
    void open();
    void close();
    bool isOpen() const { return m_open; }
    // Reads the list now, while the table is closed, as its next opening would, so that
    // the opening finds it kept. A file that cannot be read is left for the opening to say.
    void readAhead();

    void First();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool empty() const { return m_rowids.empty(); }
    // The current record as stored now, or an empty one when the table has none. Throws
    // TableError, and reads the list again, when another program has deleted it.
    Recipe current();
    const std::string &currentName() const;
    int currentIndex() const { return m_rowids.empty() ? -1 : m_index; }
    // The names in browsing order, and a revision that grows whenever they are read again.
    const std::vector<std::string> &names() const { return m_names; }
    std::uint64_t revision() const { return m_revision; }

    // Append or Edit, change `buffer()`, then Post. Post and Delete work on the open
    // table only, and throw TableError when the record changed is gone from the file.
    void Append();
    void Edit();
    Recipe &buffer() { return m_buffer; }
    void Post();
    void Delete();

    // The recipe stored under `name`, read from the file with a query of its own: the
    // open table, its rows and its current record stay as they are.
    std::optional<Recipe> find(const std::string &name) const;

private:
    enum class State { Browse, Insert, Edit };

    void reload();
    void moveTo(std::int64_t rowid);
    // The recipe a query of one row reads, its parameters bound by `bind`; none when it
    // finds no row.
    std::optional<Recipe> readOne(const char *query,
                                  const std::function<void(sqlite3_stmt *)> &bind) const;
    std::optional<Recipe> readRow(std::int64_t rowid) const;
    // Grows when another connection has changed the file (SQLite's data_version).
    std::int64_t fileVersion() const;
    // The list read last is the file's as it stands.
    bool listKept() const;
    [[noreturn]] void forgetGoneRow(std::int64_t rowid);
    void removeRow(std::size_t index);
    void placeRow(std::int64_t rowid);
    void requireWritable(const char *nothingDone) const;
    [[noreturn]] void fail(const std::string &what) const;

    std::string m_path;
    sqlite3 *m_db = nullptr;
    std::function<void(bool, const std::string &)> m_written;
    std::string m_unavailable; // why the file could not be used, when it could not
    bool m_lockedAtSetUp = false;
    bool m_open = false;
    // The listed records in browsing order: their rowids and names.
    std::vector<std::int64_t> m_rowids;
    std::vector<std::string> m_names;
    bool m_listed = false;
    std::int64_t m_listedVersion = -1;
    std::uint64_t m_revision = 0;
    int m_index = 0;
    bool m_eof = true;
    State m_state = State::Browse;
    std::int64_t m_edited = 0; // the rowid of the record Edit took
    Recipe m_buffer;
};

// NAME keeps at most 20 characters (code points, not bytes).
std::string cutName(const std::string &name);

// Why `recipe` cannot be produced, naming the field and its stored value; empty when it can.
std::string refusalToProduce(const Recipe &recipe);

} // namespace vantor
