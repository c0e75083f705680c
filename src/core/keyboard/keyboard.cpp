/*
 * Implements the on-screen keyboard: a table of character keys and three command keys become
 * labels whose clicks type, erase, accept or cancel. request disables the asking control, opens
 * the form and starts a timer that slides it up. enter and escape run the mode's registered
 * effects, give the touches back and restart the timer, which then slides the form down and hides
 * it. Typed text is kept as UTF-8 bytes, so erasing and masking work per character, not per byte.
 */
#include "keyboard.h"

#include "../clock.h"

#include <charconv>
#include <memory>
#include <stdexcept>

namespace vantor {

namespace {

// Character keys: control number and the character it types, row by row, then digits.
struct Key
{
    // The key's control is named "Button" followed by this number.
    int number;
    const char *character;
};
// clang-format off
constexpr Key characterKeys[] = {
    {11, "Й"}, {12, "Ц"}, {13, "У"}, {14, "К"}, {15, "Е"}, {16, "Н"}, {17, "Г"}, {18, "Ш"},
    {19, "Щ"}, {20, "З"}, {21, "Х"}, {22, "Ъ"},
    {24, "Ф"}, {25, "Ы"}, {26, "В"}, {27, "А"}, {28, "П"}, {29, "Р"}, {30, "О"}, {31, "Л"},
    {32, "Д"}, {33, "Ж"}, {34, "Э"},
    {35, "Я"}, {36, "Ч"}, {37, "С"}, {38, "М"}, {39, "И"}, {40, "Т"}, {41, "Ь"}, {42, "Б"},
    {43, "Ю"}, {44, "."}, {45, "№"},
    {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "5"}, {6, "6"}, {7, "7"}, {8, "8"}, {9, "9"},
    {10, "0"},
    {50, " "},
};
// clang-format on
constexpr int Backspace = 23;
constexpr int Enter = 51;
constexpr int Escape = 52;

std::string buttonName(int number)
{
    return "Button" + std::to_string(number);
}

} // namespace

bool isWholeNumber(const std::string &text, int *value)
{
    // Blanks are allowed only in front; an empty or all-blank text is no number, and so is a lone
    // sign.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    const bool negative = text[i] == '-';
    if (text[i] == '+' || text[i] == '-')
        ++i;
    if (i == text.size())
        return false;
    long long v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        v = v * 10 + (text[i] - '0');
        // Stopping at 2147483648 keeps v from overflowing on long digit runs and still admits the
        // most negative int.
        if (v > 2147483648LL)
            return false;
    }
    v = negative ? -v : v;
    // Only a positive 2147483648 fails here; "-2147483648" passes as INT_MIN.
    if (v > 2147483647LL)
        return false;
    if (value)
        *value = static_cast<int>(v);
    return true;
}

// Linear search of the table; keyFor(" ") gives "Button50".
std::string Keyboard::keyFor(const std::string &character)
{
    for (const Key &k : characterKeys) {
        if (character == k.character)
            return buttonName(k.number);
    }
    return {};
}

// The command keys are not in the table, so characterOf("Button23") is empty.
std::string Keyboard::characterOf(const std::string &key)
{
    for (const Key &k : characterKeys) {
        if (key == buttonName(k.number))
            return k.character;
    }
    return {};
}

// The timer is added to the virtual clock with 20 and calls slide on each tick.
Keyboard::Keyboard(VirtualClock &clock)
    : m_timer(clock.addTimer(20, [this] { slide(); }))
{
    addKeys();
}

void Keyboard::addKeys()
{
    for (const Key &k : characterKeys) {
        // The space key shows no caption but still types " ".
        const bool space = k.number == 50;
        auto key = std::make_unique<Label>(buttonName(k.number), &form, space ? "" : k.character);
        key->onClick = [this, c = std::string(k.character)] { type(c); };
        m_keys.push_back(std::move(key));
    }
    const struct
    {
        int number;
        const char *caption;
        void (Keyboard::*handler)();
    } commandKeys[] = {
        {Backspace, "←", &Keyboard::backspace},
        {Enter, "ВВОД", &Keyboard::enter},
        {Escape, "ESC", &Keyboard::escape},
    };
    for (const auto &k : commandKeys) {
        auto key = std::make_unique<Label>(buttonName(k.number), &form, k.caption);
        // Command keys call their member function through the pointer stored in the table.
        key->onClick = [this, h = k.handler] { (this->*h)(); };
        m_keys.push_back(std::move(key));
    }
}

void Keyboard::registerMode(KeyboardMode mode, Mode effects)
{
    // emplace leaves an existing entry as it is and reports false, which becomes the logic_error.
    if (!m_modes.emplace(mode, std::move(effects)).second) {
        throw std::logic_error("keyboard mode " + std::to_string(static_cast<int>(mode))
                               + " registered twice");
    }
}

void Keyboard::request(KeyboardMode mode, bool numeric, const std::string &prompt,
                       Control &underneath)
{
    underneath.enabled = false;
    m_underneath = &underneath;
    NumericEntry = numeric;
    m_mode = mode;
    open();
    Label1.caption = prompt;
}

void Keyboard::open()
{
    // A keyboard still sliding down is put away at once, so the new one starts clean.
    m_timer.setEnabled(false);
    // Each open starts rising from top 780 with an empty field, whatever state the previous
    // keyboard was in.
    m_up = false;
    m_typed.clear();
    showTyped();
    form.left = 2;
    form.top = 780;
    form.visible = true;
    m_timer.setEnabled(true);
}

namespace {
bool isContinuationByte(char c)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, while lead bytes and ASCII do not, so a
    // two-byte letter such as Й counts once.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
} // namespace

void Keyboard::type(const std::string &character)
{
    m_typed += character;
    showTyped();
}

void Keyboard::backspace()
{
    // Pops continuation bytes and stops after the lead byte: erasing Й takes two pops, a digit
    // one.
    while (!m_typed.empty()) {
        const bool continuation = isContinuationByte(m_typed.back());
        m_typed.pop_back();
        if (!continuation)
            break;
    }
    showTyped();
}

bool Keyboard::secret() const
{
    const auto it = m_modes.find(m_mode);
    // A mode that was never registered is not secret.
    return it != m_modes.end() && it->second.secret;
}

void Keyboard::showTyped()
{
    if (!secret()) {
        Edit1.caption = m_typed;
        return;
    }
    Edit1.caption.clear();
    // One star per lead byte: "Пароль1" is 13 bytes and shows 7 stars.
    for (const char c : m_typed) {
        if (!isContinuationByte(c))
            Edit1.caption += '*';
    }
}

void Keyboard::enter()
{
    // A refused number clears the field but leaves the keyboard up and the control underneath
    // disabled, so the text can be typed again.
    if (NumericEntry && !isWholeNumber(m_typed)) {
        m_typed.clear();
        showTyped();
        return;
    }
    // For a password EnteredText takes the stars from Edit1, so the clear text stays only in
    // m_typed.
    EnteredText = secret() ? Edit1.caption : m_typed;
    giveBackTouches();
    // The entry is taken: the keyboard slides down whatever its effect then says, a refusal
    // for the error box included.
    try {
        if (const auto it = m_modes.find(m_mode); it != m_modes.end() && it->second.onEnter)
            it->second.onEnter();
    } catch (...) {
        // The slide down starts even when the effect throws, and the exception still reaches the
        // caller.
        m_timer.setEnabled(true);
        throw;
    }
    m_timer.setEnabled(true);
}

void Keyboard::escape()
{
    // escape runs the mode's effect before giving the touches back, the opposite order to enter.
    if (const auto it = m_modes.find(m_mode); it != m_modes.end() && it->second.onEscape)
        it->second.onEscape();
    giveBackTouches();
    m_timer.setEnabled(true);
}

void Keyboard::giveBackTouches()
{
    // Clearing the pointer makes a second enter or escape leave the control alone.
    if (m_underneath)
        m_underneath->enabled = true;
    m_underneath = nullptr;
}

void Keyboard::slide()
{
    // Rising moves 20 per tick from 780 until below 500 and then settles at 480; falling moves 20
    // per tick until past 770, so the form hides at 780, where open starts.
    if (!m_up) {
        form.top -= 20;
        if (form.top < 500) {
            m_timer.setEnabled(false);
            form.top = 480;
            m_up = true;
        }
    } else {
        form.top += 20;
        if (form.top > 770) {
            m_timer.setEnabled(false);
            m_up = false;
            form.visible = false;
        }
    }
}

} // namespace vantor
