#pragma once

#include <string>

namespace vantor {

// A message for the error box about one of the station's files: the first line names the
// file by its name, as the operator knows it ("Файл рецептов Recepts.edb повреждён: …"),
// and the full path follows on a line of its own, which the panel shows smaller.
std::string fileMessage(const std::string &line, const std::string &path);

// The last part of `path`: "Recepts.edb".
std::string fileName(const std::string &path);

} // namespace vantor
