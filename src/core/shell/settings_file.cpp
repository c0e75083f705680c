/*
 * Maps the settings file's sections and keys onto Settings fields through two key tables and the
 * run record's field list, read and written in one order. load reads the bytes and decodes
 * Windows-1251 or UTF-8 into UTF-8 text. It parses that into an IniDocument and copies each key
 * found over the default. save reads the file on disk again, sets the written keys in that
 * document so other lines and keys survive, then encodes it as Windows-1251 and replaces the file
 * atomically. Problems with the file reach the caller as message text in `problems`.
 */
#include "settings_file.h"

#include "../file_message.h"
#include "atomic_file.h"
#include "cp1251.h"
#include "ini_document.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <variant>

namespace vantor {

namespace {

using S = Settings;

// One function per array element, so an oven set point can sit in a Field beside plain member
// pointers.
template <int I> int &ovenSetPoint(S &s)
{
    return s.OvenSetPoints[I];
}
using Element = int &(*)(S &);

using Field = std::variant<int S::*, Element, std::string S::*>;

struct Key
{
    const char *section;
    const char *key;
    Field field;
    // False for keys read at start-up but never written back, so a value set by hand in the file
    // stays as it is.
    bool written;
};

// Read order, with the stored run's keys between "ВЕСЫ" and "Система"; the write order is
// the same with the read-only keys left out.
const Key keysBeforeRun[] = {
    {"Печь", "70%", &ovenSetPoint<0>, true},
    {"Печь", "80%", &ovenSetPoint<1>, true},
    {"Печь", "90%", &ovenSetPoint<2>, true},
    {"Печь", "100%", &ovenSetPoint<3>, true},
    {"Печь", "110%", &ovenSetPoint<4>, true},
    {"Печь", "120%", &ovenSetPoint<5>, true},
    {"Печь", "130%", &ovenSetPoint<6>, true},
    {"ВЕСЫ", "Вес нуля", &S::ZeroWeight, false},
    {"ВЕСЫ", "Вес эталон", &S::ReferenceWeight, false},
    {"ВЕСЫ", "Эталон", &S::ReferenceValue, false},
    {"ВЕСЫ", "Дельта", &S::Delta, true},
    {"ВЕСЫ", "ДельтаХ", &S::DeltaX, true},
    {"ВЕСЫ", "PassW", &S::CalibrationPassword, true},
};
const Key keysAfterRun[] = {
    {"Система", "Pass", &S::RecipePassword, true},
    {"Система", "ServicePass", &S::ServicePassword, false},
};

std::string *textOf(S &s, const Field &field)
{
    // Null for a numeric field, which sends readKey and writeKey to intOf instead.
    if (auto f = std::get_if<std::string S::*>(&field))
        return &(s.*(*f));
    return nullptr;
}

int &intOf(S &s, const Field &field)
{
    if (auto f = std::get_if<int S::*>(&field))
        return s.*(*f);
    // Only int members and Element functions should reach here; std::get throws bad_variant_access
    // for a string field.
    return std::get<Element>(field)(s);
}

void readKey(const IniDocument &doc, const Key &k, S &s)
{
    const auto text = doc.value(k.section, k.key);
    if (!text)
        return;
    if (std::string *t = textOf(s, k.field)) {
        *t = *text;
        return;
    }
    int number = 0;
    // A value that is no number leaves the field at its default.
    if (parseSettingsInt(*text, number))
        intOf(s, k.field) = number;
}

void readRunField(const IniDocument &doc, const RunField &f, RunRecord &r)
{
    const auto text = doc.value(RunSection, f.key);
    if (!text)
        return;
    if (f.kind == RunField::Kind::text) {
        f.text(r) = *text;
        return;
    }
    int number = 0;
    if (!parseSettingsInt(*text, number))
        return;
    // Flags become 0 or 1 from any number, so 7 gives 1. Bytes keep their low 8 bits, so 0x1FF
    // gives 255.
    if (f.kind == RunField::Kind::flag)
        number = number != 0 ? 1 : 0;
    else if (f.kind == RunField::Kind::byte)
        number &= 0xFF;
    f.number(r) = number;
}

void writeKey(IniDocument &doc, const Key &k, S &s)
{
    if (!k.written)
        return;
    const std::string *t = textOf(s, k.field);
    doc.setValue(k.section, k.key, t ? *t : std::to_string(intOf(s, k.field)));
}

void writeRunField(IniDocument &doc, const RunField &f, RunRecord &r)
{
    // Every run field is written; run fields have no read-only case.
    doc.setValue(RunSection, f.key,
                 f.kind == RunField::Kind::text ? f.text(r) : std::to_string(f.number(r)));
}

std::string readFile(const std::string &path, bool &exists)
{
    std::string bytes;
    exists = readWholeFile(path, bytes);
    return bytes;
}

// The file's text: Windows-1251 as the station writes it, or UTF-8 as some editors save
// it (with a byte-order mark, or without one); `utf8` tells which.
std::string decode(const std::string &bytes, bool &utf8)
{
    constexpr std::string_view Bom = "\xEF\xBB\xBF";
    // With a byte-order mark, its three bytes are dropped and the rest is taken as UTF-8.
    if (bytes.compare(0, Bom.size(), Bom) == 0) {
        utf8 = true;
        return bytes.substr(Bom.size());
    }
    // Without a mark, bytes that isNonAsciiUtf8 accepts are kept as they are; anything else is
    // converted from Windows-1251.
    utf8 = isNonAsciiUtf8(bytes);
    return utf8 ? bytes : cp1251ToUtf8(bytes);
}

std::string settingsMessage(const std::string &path, const std::string &what)
{
    return fileMessage("Файл настроек " + fileName(path) + what, path);
}

// One message for all the lines that are neither a section nor a key, so that a damaged
// file does not bury the panel under error boxes.
std::string malformedMessage(const std::string &path, const std::vector<int> &lines)
{
    if (lines.empty())
        return {};
    if (lines.size() == 1)
        return settingsMessage(path,
                               ", строка " + std::to_string(lines[0])
                                   + ": не раздел и не ключ, оставлена как есть");
    constexpr std::size_t Listed = 5;
    std::string numbers;
    for (std::size_t i = 0; i < lines.size() && i < Listed; ++i)
        numbers += (i ? ", " : "") + std::to_string(lines[i]);
    // "и ещё N" needs no plural of "строка".
    if (lines.size() > Listed)
        numbers += " и ещё " + std::to_string(lines.size() - Listed);
    return settingsMessage(path,
                           ", строки " + numbers + ": не разделы и не ключи, оставлены как есть");
}

} // namespace

bool parseSettingsInt(const std::string &text, int &out)
{
    const char *first = text.data();
    const char *last = first + text.size();
    // Hex needs at least one digit after the prefix. "0x" alone falls to the decimal branch, which
    // stops at the x and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t bits = 0;
        // Read as unsigned 32 bits, then cast, so 0xFFFFFFFF gives -1; more than 32 bits is out of
        // range and fails.
        const auto r = std::from_chars(first + 2, last, bits, 16);
        if (r.ec != std::errc() || r.ptr != last)
            return false;
        out = static_cast<int>(bits);
        return true;
    }
    // from_chars accepts a minus but not a plus, so a single leading plus is skipped by hand.
    if (first != last && *first == '+')
        ++first;
    const auto r = std::from_chars(first, last, out, 10);
    return r.ec == std::errc() && r.ptr == last && first != last;
}

Settings SettingsFile::load(std::vector<std::string> &problems) const
{
    Settings s;
    removeLeftoverTemporaries(m_path);
    bool exists = false;
    const std::string bytes = readFile(m_path, exists);
    // A missing file gives the defaults with no message. One that exists but cannot be read also
    // sets passwordsUnread, which Station checks before the passwords count.
    if (!exists) {
        // Not the defaults in silence: they would open both locks with "593".
        s.passwordsUnread = fileExists(m_path);
        if (s.passwordsUnread)
            problems.push_back(settingsMessage(
                m_path,
                " не читается: взяты значения по умолчанию, пока файл не прочтётся, "
                "замки открывает только сервисный пароль"));
        return s;
    }
    bool utf8 = false;
    const IniDocument doc = IniDocument::parse(decode(bytes, utf8));
    // The UTF-8 note goes into problems, but loading carries on with the decoded text.
    if (utf8)
        problems.push_back(settingsMessage(
            m_path, " сохранён в UTF-8: прочитан, при выключении будет записан в Windows-1251"));
    if (const std::string message = malformedMessage(m_path, doc.malformedLines());
        !message.empty())
        problems.push_back(message);

    // Keys missing from the document keep the defaults that `s` was built with.
    for (const Key &k : keysBeforeRun)
        readKey(doc, k, s);
    for (const RunField &f : runFields())
        readRunField(doc, f, s.run);
    for (const Key &k : keysAfterRun)
        readKey(doc, k, s);
    return s;
}

bool SettingsFile::save(const Settings &values) const
{
    bool exists = false;
    std::string bytes = readFile(m_path, exists);
    // A missing file is created from an empty document instead.
    if (!exists && fileExists(m_path))
        return false; // there but unreadable: writing would lose it
    bool utf8 = false;
    IniDocument doc = IniDocument::parse(decode(bytes, utf8));
    // A copy, because the field accessors take a non-const Settings.
    S s = values;
    for (const Key &k : keysBeforeRun)
        writeKey(doc, k, s);
    for (const RunField &f : runFields())
        writeRunField(doc, f, s.run);
    for (const Key &k : keysAfterRun)
        writeKey(doc, k, s);
    // Always written as Windows-1251, even when it was read as UTF-8.
    return writeFileAtomically(m_path, utf8ToCp1251(doc.text()));
}

} // namespace vantor
