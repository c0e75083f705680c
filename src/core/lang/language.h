#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

// Marks an English text for lupdate, which is run with
// -tr-function-alias QT_TRANSLATE_NOOP+=VANTOR_TR: the text itself stays the text.
#define VANTOR_TR(context, text) text

namespace vantor {

// The languages of the instructor's pages and of the printable report: Russian, the
// plant's own, unless English is asked for.
enum class Language { ru, en };

// "ru" or "en"; none for anything else.
std::optional<Language> languageNamed(std::string_view name);
const char *languageCode(Language lang);

// A text marked with VANTOR_TR in `context`, in `lang`: the translation that
// translations/vantor_<lang>.ts holds, or the text itself where it holds none.
std::string translated(Language lang, std::string_view context, std::string_view source);

// `text` with %1, %2 ... replaced by `args`, in order.
std::string withArgs(std::string text, std::initializer_list<std::string> args);

} // namespace vantor
