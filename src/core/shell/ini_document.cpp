/*
 * Parses INI text into one record per line, each tagged with the section it stands in. Lookups
 * scan those records, and writes replace or insert records. text() joins the raw lines again with
 * the line break the input used, so lines that were never touched come out as they went in.
 */
#include "ini_document.h"

namespace vantor {

namespace {

// A carriage return is a blank too: a file whose line breaks were converted twice ends its
// lines in "\r\r\n", and its sections and values are still the same.
std::string trimmed(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

} // namespace

IniDocument IniDocument::parse(const std::string &text)
{
    IniDocument doc;
    // Only text that has line breaks and no CRLF at all switches to "\n"; text without any break,
    // or with mixed breaks, keeps "\r\n".
    if (text.find('\n') != std::string::npos && text.find("\r\n") == std::string::npos)
        doc.m_newline = "\n";
    std::string section;
    std::size_t start = 0;
    int number = 0;
    // A final line break ends the loop without adding an empty last line: "a\n" gives one line,
    // and text() writes its break back.
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Line line;
        line.raw = text.substr(start, end - start);
        if (!line.raw.empty() && line.raw.back() == '\r')
            line.raw.pop_back();
        start = end + 1;
        ++number;

        const std::string t = trimmed(line.raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = trimmed(t.substr(1, t.size() - 2));
            line.isSection = true;
        } else if (const auto eq = t.find('='); !t.empty() && eq != std::string::npos && eq > 0) {
            line.key = trimmed(t.substr(0, eq));
            line.value = trimmed(t.substr(eq + 1));
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            doc.m_malformed.push_back(number);
        }
        // A section header is itself tagged with the section it opens.
        line.section = section;
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

std::optional<std::string> IniDocument::value(const std::string &section,
                                              const std::string &key) const
{
    // With duplicate keys, the first one wins.
    for (const Line &line : m_lines) {
        if (!line.isSection && line.section == section && line.key == key)
            return line.value;
    }
    return std::nullopt;
}

void IniDocument::setValue(const std::string &section, const std::string &key,
                           const std::string &value)
{
    Line fresh{key + "=" + value, section, key, value, false};
    std::size_t insertAt = m_lines.size();
    bool sectionSeen = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        Line &line = m_lines[i];
        if (line.section != section)
            continue;
        if (!line.isSection && line.key == key) {
            // The line is rewritten as "key=value", so any spacing it had around the '=' is lost.
            line = std::move(fresh);
            return;
        }
        sectionSeen = sectionSeen || line.isSection;
        // New keys go after the section's last non-blank line.
        if (sectionSeen && !trimmed(line.raw).empty())
            insertAt = i + 1;
    }
    if (!sectionSeen) {
        // A blank line separates the new section from a non-blank last line, and that blank line
        // stays in the previous section.
        if (!m_lines.empty() && !trimmed(m_lines.back().raw).empty())
            m_lines.push_back(Line{{}, m_lines.back().section, {}, {}, false});
        m_lines.push_back(Line{"[" + section + "]", section, {}, {}, true});
        insertAt = m_lines.size();
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(fresh));
}

std::string IniDocument::text() const
{
    std::string out;
    for (const Line &line : m_lines)
        out += line.raw + m_newline;
    return out;
}

} // namespace vantor
