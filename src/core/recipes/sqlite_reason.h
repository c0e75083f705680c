#pragma once

#include <string>

namespace vantor {

// What an SQLite result code says about the recipe file, in the operator's words and in
// the form "Файл рецептов Recepts.edb <reason>": "занят другой программой".
std::string sqliteReason(int code);

} // namespace vantor
