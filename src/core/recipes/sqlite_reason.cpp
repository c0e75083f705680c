/*
 * Turns an SQLite result code into the words that follow the recipe file's name in an operator's
 * error message, such as "занят другой программой". The recipe table passes it the connection's
 * error code after a failed open, prepare or step.
 */
#include "sqlite_reason.h"

#include <sqlite3.h>

namespace vantor {

std::string sqliteReason(int code)
{
    // Extended codes keep their primary code in the low byte, so SQLITE_IOERR_READ (266) is masked
    // to SQLITE_IOERR (10) and gets the read-or-write wording.
    switch (code & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        // Nothing failed, yet the row is not there: someone else changed the file.
        return "изменён другой программой";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "занят другой программой";
    case SQLITE_CORRUPT:
        return "повреждён";
    case SQLITE_NOTADB:
        return "не является базой данных";
    case SQLITE_READONLY:
        return "открыт только для чтения";
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return "закрыт правами доступа";
    case SQLITE_CANTOPEN:
        return "не открывается";
    case SQLITE_FULL:
        return "не помещается на диск";
    case SQLITE_IOERR:
        return "не читается или не записывается";
    case SQLITE_NOMEM:
        return "не обработан из-за нехватки памяти";
    case SQLITE_CONSTRAINT:
        return "уже содержит рецепт с таким названием";
    case SQLITE_ERROR:
    case SQLITE_SCHEMA:
        return "устроен не так, как ждёт станция";
    default:
        // An unknown code is shown in full, extended part included, not the masked value.
        return "недоступен (ошибка SQLite " + std::to_string(code) + ")";
    }
}

} // namespace vantor
