// Bytes that need not be UTF-8 on every path that carries text: the Windows-1251
// conversions and cutName on every input, then, as the first byte chooses, the keyboard,
// the settings file, vantor-sim's `type` or a recipe name stored and read back.
#include "fuzz_support.h"
#include "keyboard/keyboard.h"
#include "recipes/recipe_table.h"
#include "script_runner.h"
#include "station.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using vantor::fuzz::check;
using vantor::fuzz::fail;
using vantor::fuzz::shown;

namespace {

// The code points of well-formed UTF-8 (no overlong forms, no surrogates, nothing past
// U+10FFFF), or false.
bool decodeUtf8(const std::string &bytes, std::vector<char32_t> *out = nullptr)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1;
            cp = lead;
        } else if (lead >= 0xC0 && lead < 0xE0) {
            length = 2;
            cp = lead & 0x1Fu;
            least = 0x80;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            cp = lead & 0x0Fu;
            least = 0x800;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            cp = lead & 0x07u;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (c & 0x3Fu);
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        if (out)
            out->push_back(cp);
        i += length;
    }
    return true;
}

bool hasNonAscii(const std::string &bytes)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    }
    return false;
}

// Characters as the keyboard's backspace and cutName count them: a byte that is no
// continuation byte starts one.
std::size_t starts(const std::string &bytes)
{
    std::size_t n = 0;
    for (const char c : bytes)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

void checkConversions(const std::string &bytes)
{
    using namespace vantor;
    const std::string utf8 = cp1251ToUtf8(bytes);
    std::vector<char32_t> cps;
    check(decodeUtf8(utf8, &cps), "cp1251ToUtf8 made malformed UTF-8");
    check(cps.size() == bytes.size(), "cp1251ToUtf8 did not give one character per byte");
    check(utf8ToCp1251(utf8) == bytes, "Windows-1251 bytes did not come back");

    // Malformed or not, the text keeps its ASCII: no byte swallowed, none made up.
    const auto ascii = [](const std::string &s) {
        std::string out;
        for (const char c : s) {
            if (static_cast<unsigned char>(c) < 0x80 && c != '?')
                out += c;
        }
        return out;
    };
    if (ascii(utf8ToCp1251(bytes)) != ascii(bytes))
        fail("utf8ToCp1251 changed the ASCII of " + shown(bytes));

    std::vector<char32_t> own;
    const bool wellFormed = decodeUtf8(bytes, &own);
    if (isNonAsciiUtf8(bytes) != (wellFormed && hasNonAscii(bytes)))
        fail("isNonAsciiUtf8 is " + std::to_string(isNonAsciiUtf8(bytes)) + " for " + shown(bytes));
    if (wellFormed) {
        // One byte per character, and that byte is the character or '?'.
        std::vector<char32_t> back;
        check(decodeUtf8(cp1251ToUtf8(utf8ToCp1251(bytes)), &back), "malformed round trip");
        check(back.size() == own.size(), "utf8ToCp1251 did not give one byte per character");
        for (std::size_t i = 0; i < own.size(); ++i) {
            if (back[i] != own[i] && back[i] != U'?')
                fail("utf8ToCp1251 changed a character of " + shown(bytes));
        }
    }

    const std::string cut = cutName(bytes);
    check(bytes.starts_with(cut), "cutName is not a prefix");
    check(starts(cut) <= RecipeTable::NameLength, "cutName left more than 20 characters");
    if (cut.size() < bytes.size()) {
        check(starts(cut) == RecipeTable::NameLength, "cutName cut a short name");
        check((static_cast<unsigned char>(bytes[cut.size()]) & 0xC0) != 0x80,
              "cutName cut inside a character");
    }
    if (wellFormed)
        check(decodeUtf8(cut), "cutName of UTF-8 is no UTF-8");
}

// Keys pressed as the bytes say, with the entry field and ВВОД checked against what was
// typed, character by character.
void keyboardSession(FuzzedDataProvider &in)
{
    using namespace vantor;
    VirtualClock clock;
    Keyboard keyboard(clock);
    Control underneath("Form1");
    int enters = 0;
    keyboard.registerMode(KeyboardMode::recipeName, {[&] { ++enters; }, {}, false});
    keyboard.registerMode(KeyboardMode::recipeLockPassword, {[&] { ++enters; }, {}, true});

    std::map<int, Control *> keys;
    std::map<int, std::string> typing; // what each character key types
    for (Control *c : keyboard.form.children()) {
        if (!c->name().starts_with("Button"))
            continue;
        const int number = std::stoi(c->name().substr(6));
        keys[number] = c;
        const auto *label = dynamic_cast<Label *>(c);
        check(label != nullptr, "a key is no label");
        const std::string character = number == 50 ? " " : label->caption;
        if (Keyboard::keyFor(character) == c->name())
            typing[number] = character;
    }
    check(typing.size() == 45, "keyFor does not find every character key");

    std::vector<std::string> typed;
    bool secret = false;
    bool numeric = false;
    bool requested = false;
    const auto text = [&] {
        std::string all;
        for (const std::string &c : typed)
            all += c;
        return all;
    };
    for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
        const int action = in.ConsumeIntegralInRange(0, 52);
        if (action == 0) {
            secret = in.ConsumeBool();
            numeric = in.ConsumeBool();
            requested = true;
            keyboard.request(secret ? KeyboardMode::recipeLockPassword : KeyboardMode::recipeName,
                             numeric, "?", underneath);
            typed.clear();
        } else if (action == 49) {
            clock.advance(in.ConsumeIntegralInRange(0, 1000));
        } else if (const auto key = keys.find(action); key != keys.end()) {
            const int entersBefore = enters;
            key->second->touch();
            if (const auto t = typing.find(action); t != typing.end()) {
                typed.push_back(t->second);
            } else if (action == 23 && !typed.empty()) {
                typed.pop_back();
            } else if (action == 51) {
                // Only blanks before the digits, then digits up to 2147483647.
                const std::string all = text();
                const std::string digits
                    = all.substr(std::min(all.find_first_not_of(' '), all.size()));
                const std::string value
                    = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
                const bool whole = !digits.empty()
                    && digits.find_first_not_of("0123456789") == std::string::npos
                    && (value.size() < 10 || (value.size() == 10 && value <= "2147483647"));
                if (numeric && !whole) {
                    check(enters == entersBefore, "ВВОД took a text that is no number");
                    typed.clear();
                } else {
                    // A password's entry keeps the marks the field shows, not the password.
                    const std::string entered = secret ? std::string(typed.size(), '*') : all;
                    check(keyboard.EnteredText == entered, "ВВОД gave another text than typed");
                    check(keyboard.typed() == all, "the keyboard holds another text than typed");
                    check(enters == entersBefore + (requested ? 1 : 0), "ВВОД ran no effect");
                    check(underneath.enabled, "ВВОД did not give the touches back");
                }
            }
        }
        const std::string all = text();
        const std::string expected = secret ? std::string(typed.size(), '*') : all;
        if (keyboard.Edit1.caption != expected)
            fail("the entry field shows " + shown(keyboard.Edit1.caption) + " for " + shown(all));
    }
}

// A settings file holding the bytes as values of keys that are read and written.
void settingsValues(FuzzedDataProvider &in)
{
    using vantor::utf8ToCp1251;
    const std::string nl = in.ConsumeBool() ? "\r\n" : "\n";
    const auto line = [&](const char *key) {
        return utf8ToCp1251(key) + "=" + in.ConsumeRandomLengthString(64) + nl;
    };
    std::string file = utf8ToCp1251("[Печь]") + nl + line("70%");
    file += utf8ToCp1251("[ВЕСЫ]") + nl + line("PassW") + line("Вес нуля");
    file += utf8ToCp1251("[Производство]") + nl + line("Рецепт") + line("НДозатор");
    file += utf8ToCp1251("[Система]") + nl + line("Pass") + line("ServicePass");
    file += in.ConsumeRemainingBytesAsString();
    const std::string path = vantor::fuzz::freshDir() + "/Vantor.ini";
    vantor::fuzz::writeFile(path, file);
    vantor::fuzz::checkSettingsRoundTrip(path);
}

// vantor-sim types the bytes on the password keyboard of the recipe lock: every character
// that has a key shows one mark, and any other is a script error.
void typeInScript(const std::string &bytes)
{
    std::string quoted;
    std::size_t characters = 0;
    bool typeable = true;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = 1;
        while (i + length < bytes.size()
               && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80)
            ++length;
        const std::string character = bytes.substr(i, length);
        typeable = typeable && !vantor::Keyboard::keyFor(character).empty();
        ++characters;
        i += length;
    }
    for (const char c : bytes) {
        if (c == '\n')
            return; // a script line cannot hold it
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    std::istringstream script("start\ntouch iSL2\ntouch dxfCB12\ntype \"" + quoted + "\"\n");
    std::ostringstream out;
    vantor::ScriptRunner runner(vantor::fuzz::freshDir(), out);
    const int status = runner.run(script);
    if (!typeable) {
        check(status == 2 && out.str().find("the keyboard has no key for") != std::string::npos,
              "a character without a key was typed");
        return;
    }
    if (status != 0)
        fail("typing " + shown(bytes) + " failed: " + out.str());
    check(runner.running() != nullptr, "the station stopped");
    check(runner.running()->keyboard().Edit1.caption == std::string(characters, '*'),
          "the password field shows another number of marks than characters typed");
}

// The bytes as a new recipe's name: stored as cut, and read back so by this table, by a
// query of its own, and by a table opened afterwards.
void recipeName(const std::string &bytes)
{
    using namespace vantor;
    const std::string path = vantor::fuzz::freshDir() + "/Recepts.edb";
    std::string stored = cutName(bytes);
    stored = stored.substr(0, stored.find('\0'));
    {
        RecipeTable table(path);
        table.setUp();
        table.open();
        table.Append();
        table.buffer().NAME = bytes;
        table.Post();
        check(table.names() == std::vector<std::string>{stored}, "another name is listed");
        check(table.current().NAME == stored, "another name is current");
        const auto found = table.find(stored);
        check(found && found->NAME == stored, "the name is not found");
    }
    RecipeTable again(path);
    again.setUp();
    again.open();
    check(again.names() == std::vector<std::string>{stored}, "another name after a restart");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    checkConversions(rest);
    FuzzedDataProvider in(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0:
        keyboardSession(in);
        break;
    case 1:
        settingsValues(in);
        break;
    case 2:
        typeInScript(rest);
        break;
    default:
        recipeName(rest);
        break;
    }
    return 0;
}
