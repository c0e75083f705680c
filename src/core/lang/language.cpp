/*
 * Looks up Russian translations of marked texts by context and source, gives back the source
 * itself when none is found, and fills %n placeholders. The Russian table is built once, on first
 * use, from russianRows.
 */
#include "language.h"

#include "translation_rows.h"

#include <map>
#include <utility>

namespace vantor {

namespace {

using Key = std::pair<std::string_view, std::string_view>;

const std::map<Key, std::string_view> &russian()
{
    // A function-local static is built once, even with threads; on a repeated context and source,
    // emplace keeps the first row.
    static const std::map<Key, std::string_view> table = [] {
        std::map<Key, std::string_view> rows;
        for (const TranslationRow &row : russianRows())
            rows.emplace(Key{row.context, row.source}, row.translation);
        return rows;
    }();
    return table;
}

} // namespace

std::optional<Language> languageNamed(std::string_view name)
{
    if (name == "ru")
        return Language::ru;
    if (name == "en")
        return Language::en;
    return std::nullopt;
}

const char *languageCode(Language lang)
{
    // Any language other than ru gives "en".
    return lang == Language::ru ? "ru" : "en";
}

std::string translated(Language lang, std::string_view context, std::string_view source)
{
    if (lang == Language::ru) {
        const auto found = russian().find(Key{context, source});
        if (found != russian().end())
            return std::string(found->second);
    }
    return std::string(source);
}

std::string withArgs(std::string text, std::initializer_list<std::string> args)
{
    int n = 1;
    for (const std::string &arg : args) {
        const std::string mark = "%" + std::to_string(n++);
        // Only the first occurrence of each mark is replaced: withArgs("%1 of %2", {"3", "7"})
        // gives "3 of 7".
        if (const std::size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, mark.size(), arg);
    }
    return text;
}

} // namespace vantor
