#pragma once

#include <string>

namespace vantor::bench {

// Writes `count` recipes into the Recepts.edb at `path`, a new file whose table the
// station's own RecipeTable creates. Names run "РЕЦЕПТ 000001", "РЕЦЕПТ 000002", …
// Throws std::runtime_error when SQLite refuses.
void writeRecipes(const std::string &path, int count);

} // namespace vantor::bench
