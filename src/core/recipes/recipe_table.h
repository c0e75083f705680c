#pragma once

#include "recipe.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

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
    // stays unavailable: throws TableError saying what is wrong.
    void setUp();
    bool available() const { return m_db != nullptr; }
    const std::string &path() const { return m_path; }

    // `Active`: opening reads the records in index order; the first is current.
    void open();
    void close();
    bool isOpen() const { return m_open; }

    void First();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    bool empty() const { return m_records.empty(); }
    // The current record, or an empty one when the table has none.
    Recipe current() const;
    int currentIndex() const { return m_records.empty() ? -1 : m_index; }
    std::vector<std::string> names() const;

    // Append or Edit, change `buffer()`, then Post.
    void Append();
    void Edit();
    Recipe &buffer() { return m_buffer; }
    void Post();
    void Delete();

    // SetKey/GotoKey: exact lookup by NAME; the found record becomes current.
    bool GotoKey(const std::string &name);

private:
    struct Row
    {
        std::int64_t rowid;
        Recipe recipe;
    };
    enum class State { Browse, Insert, Edit };

    void reload();
    void moveTo(std::int64_t rowid);
    [[noreturn]] void fail(const std::string &what) const;

    std::string m_path;
    sqlite3 *m_db = nullptr;
    bool m_open = false;
    std::vector<Row> m_records;
    int m_index = 0;
    bool m_eof = true;
    State m_state = State::Browse;
    Recipe m_buffer;
};

// NAME keeps at most 20 characters (code points, not bytes).
std::string cutName(const std::string &name);

} // namespace vantor
