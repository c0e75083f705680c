#include "settings_file.h"

#include "atomic_file.h"
#include "cp1251.h"
#include "ini_document.h"

#include <charconv>
#include <cstdint>
#include <variant>

namespace vantor {

namespace {

using S = StoredSettings;

// Integer keys that live in an array of the record.
template <int I> int &ovenSetPoint(S &s)
{
    return s.ovenSetPoints[I];
}
template <int I> int &binWeight(S &s)
{
    return s.run.binWeights[I];
}
// Fields of the stored run.
template <auto Field> auto &ofRun(S &s)
{
    return s.run.*Field;
}
using R = ResumeSnapshot;
using Element = int &(*)(S &);
using TextElement = std::string &(*)(S &);

// An integer cut to its low 8 bits on reading.
struct Byte
{
    int S::*field;
};

using Field = std::variant<int S::*, Element, Byte, bool S::*, std::string S::*, TextElement>;

struct Key
{
    const char *section;
    const char *key;
    Field field;
    bool written;
};

// Read order; the write order is the same with the read-only keys left out.
const Key keys[] = {
    {"Печь", "70%", &ovenSetPoint<0>, true},
    {"Печь", "80%", &ovenSetPoint<1>, true},
    {"Печь", "90%", &ovenSetPoint<2>, true},
    {"Печь", "100%", &ovenSetPoint<3>, true},
    {"Печь", "110%", &ovenSetPoint<4>, true},
    {"Печь", "120%", &ovenSetPoint<5>, true},
    {"Печь", "130%", &ovenSetPoint<6>, true},
    {"ВЕСЫ", "Вес нуля", &S::zeroWeight, false},
    {"ВЕСЫ", "Вес эталон", &S::referenceWeight, false},
    {"ВЕСЫ", "Эталон", &S::referenceValue, false},
    {"ВЕСЫ", "Дельта", &S::delta, true},
    {"ВЕСЫ", "ДельтаХ", &S::deltaX, true},
    {"ВЕСЫ", "PassW", &S::calibrationPassword, true},
    {"Производство", "Работа", &S::running, true},
    {"Производство", "Рецепт", &ofRun<&R::recipe>, true},
    {"Производство", "Вес1", &binWeight<0>, true},
    {"Производство", "Вес2", &binWeight<1>, true},
    {"Производство", "Вес3", &binWeight<2>, true},
    {"Производство", "Вес4", &binWeight<3>, true},
    {"Производство", "Перемес", &ofRun<&R::mixSeconds>, true},
    {"Производство", "Шаг", &ofRun<&R::doserStep>, true},
    {"Производство", "Дозатор", &ofRun<&R::doserPhase>, true},
    {"Производство", "Миксер", &ofRun<&R::mixerPhase>, true},
    {"Производство", "А1", &ofRun<&R::inWord>, true},
    {"Производство", "А2", &ofRun<&R::faultWord>, true},
    {"Производство", "Микс", &S::mixerLoaded, true},
    {"Производство", "НДозатор", &ofRun<&R::doserText>, true},
    {"Производство", "НМиксер", &ofRun<&R::mixerText>, true},
    {"Производство", "СДозатор", &ofRun<&R::doserBatch>, true},
    {"Производство", "СМиксер", &ofRun<&R::mixerBatch>, true},
    {"Производство", "4168-1", Byte{&S::savedOutWord}, true},
    {"Производство", "4168-2", Byte{&S::savedGateWord}, true},
    {"Система", "Pass", &S::recipePassword, true},
    {"Система", "ServicePass", &S::servicePassword, false},
};

// The text a key stands for, or null for a number.
std::string *textOf(S &s, const Field &field)
{
    if (auto f = std::get_if<std::string S::*>(&field))
        return &(s.*(*f));
    if (auto e = std::get_if<TextElement>(&field))
        return &(*e)(s);
    return nullptr;
}

// The integer a key stands for, or null for a boolean or text key.
int *intOf(S &s, const Field &field)
{
    if (auto f = std::get_if<int S::*>(&field))
        return &(s.*(*f));
    if (auto e = std::get_if<Element>(&field))
        return &(*e)(s);
    if (auto b = std::get_if<Byte>(&field))
        return &(s.*(b->field));
    return nullptr;
}

std::string readFile(const std::string &path, bool &exists)
{
    std::string bytes;
    exists = readWholeFile(path, bytes);
    return bytes;
}

} // namespace

bool parseSettingsInt(const std::string &text, int &out)
{
    const char *first = text.data();
    const char *last = first + text.size();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t bits = 0;
        const auto r = std::from_chars(first + 2, last, bits, 16);
        if (r.ec != std::errc() || r.ptr != last)
            return false;
        out = static_cast<int>(bits);
        return true;
    }
    if (first != last && *first == '+')
        ++first;
    const auto r = std::from_chars(first, last, out, 10);
    return r.ec == std::errc() && r.ptr == last && first != last;
}

StoredSettings SettingsFile::load(std::vector<std::string> &problems) const
{
    StoredSettings s;
    bool exists = false;
    const std::string bytes = readFile(m_path, exists);
    if (!exists)
        return s;
    const IniDocument doc = IniDocument::parse(cp1251ToUtf8(bytes));
    for (int line : doc.malformedLines())
        problems.push_back(m_path + ", line " + std::to_string(line)
                           + ": not a section or a key; left as it is");

    for (const Key &k : keys) {
        const auto text = doc.value(k.section, k.key);
        if (!text)
            continue;
        if (std::string *t = textOf(s, k.field)) {
            *t = *text;
            continue;
        }
        int number = 0;
        if (!parseSettingsInt(*text, number))
            continue;
        if (auto b = std::get_if<bool S::*>(&k.field))
            s.*(*b) = number != 0;
        else
            *intOf(s, k.field) = std::holds_alternative<Byte>(k.field) ? number & 0xFF : number;
    }
    return s;
}

bool SettingsFile::save(const StoredSettings &values) const
{
    bool exists = false;
    std::string bytes = readFile(m_path, exists);
    if (!exists && fileExists(m_path))
        return false; // there but unreadable: writing would lose it
    IniDocument doc = IniDocument::parse(cp1251ToUtf8(bytes));
    S s = values;
    for (const Key &k : keys) {
        if (!k.written)
            continue;
        std::string text;
        if (const std::string *t = textOf(s, k.field))
            text = *t;
        else if (auto b = std::get_if<bool S::*>(&k.field))
            text = s.*(*b) ? "1" : "0";
        else
            text = std::to_string(*intOf(s, k.field));
        doc.setValue(k.section, k.key, text);
    }
    return writeFileAtomically(m_path, utf8ToCp1251(doc.text()));
}

} // namespace vantor
