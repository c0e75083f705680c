/*
 * Turns script lines into words and back and reads seconds as whole milliseconds; quotedWord
 * writes a text so that splitScriptLine reads it back the same, except that line breaks become
 * blanks.
 */
#include "script_words.h"

#include <stdexcept>

namespace vantor {

// Seconds as written ("0.5", "30") to milliseconds, without floating point.
bool parseSeconds(const std::string &text, long long &ms)
{
    const auto dot = text.find('.');
    const std::string whole = text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    // Nine whole digits and three decimals at most keep the result inside long long, since
    // 999999999 s is under 10^12 ms. "5." reads as 5000, while ".5" fails.
    if (whole.empty() || whole.size() > 9 || fraction.size() > 3)
        return false;
    for (char c : whole + fraction) {
        if (c < '0' || c > '9')
            return false;
    }
    // Padding on the right turns the decimals into milliseconds: "0.5" gives fraction "500", so
    // 0*1000+500 = 500, and "12.34" gives 12340.
    fraction.resize(3, '0');
    ms = std::stoll(whole) * 1000 + std::stoll(fraction);
    return true;
}

std::vector<std::string> splitScriptLine(const std::string &line)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        // A word that starts with '#' begins a comment, which runs to the end of the line.
        if (line[i] == '#')
            break;
        std::string word;
        if (line[i] == '"') {
            word = "\"";
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash takes the next character as it stands. A backslash at the very end
                // of the line is kept, and the word is then unterminated.
                if (c == '\\' && i < line.size())
                    word += line[i++];
                else
                    word += c;
            }
            if (!closed)
                throw std::invalid_argument("unterminated text");
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

std::string quotedWord(const std::string &text)
{
    std::string word = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            word += '\\';
        // A word is on one line.
        word += c == '\n' || c == '\r' ? ' ' : c;
    }
    return word + '"';
}

} // namespace vantor
