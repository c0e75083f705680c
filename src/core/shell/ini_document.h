#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantor {

// An INI text held line by line, so that writing a key changes that one line and every
// other line (unknown keys, comments, odd lines) stays as it was. Names are matched
// exactly; blanks around names and values are not part of them.
class IniDocument
{
public:
    static IniDocument parse(const std::string &text);

    std::optional<std::string> value(const std::string &section, const std::string &key) const;
    // Replaces the key's line, or adds the key at the end of its section, or adds the
    // section at the end of the text.
    void setValue(const std::string &section, const std::string &key, const std::string &value);
    std::string text() const;

    // 1-based numbers of lines that are neither a section, a key, a comment nor blank.
    const std::vector<int> &malformedLines() const { return m_malformed; }

private:
    struct Line
    {
        std::string raw;
        std::string section; // the section the line stands in
        std::string key; // empty unless the line is a key line
        std::string value;
        bool isSection = false;
    };
    std::vector<Line> m_lines;
    std::vector<int> m_malformed;
    std::string m_newline = "\r\n";
};

} // namespace vantor
