#pragma once

#include <span>

namespace vantor {

// One finished translation of translations/*.ts; the table is made from the .ts at build
// time (cmake/ts_table.cmake), so the Qt-free programs need no Qt to read it.
struct TranslationRow
{
    const char *context;
    const char *source;
    const char *translation;
};

std::span<const TranslationRow> russianRows();

} // namespace vantor
