/*
 * Fills a new recipe file for the benchmarks. RecipeTable first creates the table inside its own
 * scope, so its object is destroyed before SQLite reopens the file read-write. A single recursive
 * insert then writes `count` rows whose weights and times cycle with the row number.
 */
#include "recipe_db.h"

#include "recipes/recipe_table.h"

#include <sqlite3.h>
#include <stdexcept>

namespace vantor::bench {

// For row i = 401: W1 = 100 + 401 % 400 = 101, W2 = 50 + 1 = 51, TIME = 30 + 41 = 71.
void writeRecipes(const std::string &path, int count)
{
    // The station makes the table, so that the benchmarks follow its schema.
    {
        RecipeTable table(path);
        table.setUp();
    }
    sqlite3 *db = nullptr;
    // There is no create flag, so the file must already exist, as setUp made it. A handle may come
    // back even on failure, so it is closed.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        throw std::runtime_error(path + ": cannot open");
    }
    // One statement, one transaction: 100,000 rows take well under a second.
    const std::string sql
        = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
        + std::to_string(count)
        + ") INSERT INTO Recepts (NAME, BUN1, BUN2, BUN3, BUN4, W1, W2, W3, W4, \"ADD\", MIX, "
          "TIME, UNLD, TUNLD) SELECT printf('РЕЦЕПТ %06d', i), 1, i % 2, 0, 1, 100 + i % 400, "
          "50 + i % 100, 0, 25, i % 2, 1, 30 + i % 60, 1, 20 FROM n;";
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the message, so it is copied before sqlite3_free; without a message a
        // generic one is used.
        const std::string why = error ? error : "insert failed";
        sqlite3_free(error);
        sqlite3_close_v2(db);
        throw std::runtime_error(path + ": " + why);
    }
    sqlite3_close_v2(db);
}

} // namespace vantor::bench
