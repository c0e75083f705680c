/*
 * Turns a PasswordOutcome into the words a journal line holds and reads them back. parse accepts
 * only the word counts and hash shapes that format can give, so any other line yields no outcome.
 */
#include "password_outcome.h"

#include "session/script_words.h"

namespace vantor {

namespace {

// Indexed by Kind in its declared order, so a new Kind needs its name at the same place here.
constexpr const char *kindNames[] = {"refused", "opened", "stored", "failed"};

// One word of the script language: an argon2id hash has no blanks or quotes.
bool isHash(const std::string &word)
{
    // A blank or quote inside the hash would split or end the word when the line is read again.
    return word.starts_with("$argon2id$") && word.find_first_of(" \t\r\n\"\\") == std::string::npos;
}

} // namespace

std::string PasswordOutcome::format() const
{
    std::string text = kindNames[static_cast<int>(kind)];
    // Only the error text is quoted; a hash already fits one word.
    if (kind == Kind::failed)
        return text + ' ' + quotedWord(error);
    return hash.empty() ? text : text + ' ' + hash;
}

std::optional<PasswordOutcome> PasswordOutcome::parse(const std::vector<std::string> &words)
{
    if (words.empty() || words.size() > 2)
        return std::nullopt;
    // A missing second word becomes empty, which isHash and the failed test both refuse. For
    // example, ["opened"] gives opened with no hash, but ["stored"] gives nothing.
    const std::string argument = words.size() == 2 ? words[1] : std::string();
    PasswordOutcome outcome;
    if (words[0] == "refused" && words.size() == 1)
        outcome.kind = Kind::refused;
    else if (words[0] == "opened" && (words.size() == 1 || isHash(argument)))
        outcome = {Kind::opened, argument, {}};
    else if (words[0] == "stored" && isHash(argument))
        outcome = {Kind::stored, argument, {}};
    else if (words[0] == "failed" && !argument.empty())
        outcome = {Kind::failed, {}, argument};
    else
        return std::nullopt;
    return outcome;
}

} // namespace vantor
