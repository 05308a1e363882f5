/*
 * Translates Qt keys into Windows virtual-key codes, packs a code and the Shift, Ctrl and Alt
 * flags into one shortcut value, and turns such a value back into menu text. virtualKeyOf tries
 * the keypad first, then letters, digits and function keys. Cyrillic letters are remapped through
 * kCyrillicKeys to the Latin key they share and resolved again. Named keys come next, and ASCII
 * punctuation goes last through punctuationKey. Both shortCutOf overloads hand a code to
 * withModifiers; the event overload takes its code from physicalVirtualKey. shortCutText reads the
 * low byte as the key and the flag bits as prefixes.
 */
#include "key_codes.h"

#include "physical_keys.h"

#include <QKeyEvent>

#include <array>
#include <utility>

// The key tables read best one mapping per line, which the formatter would unfold.
// clang-format off
namespace rizud {
namespace {

// Cyrillic capital letters А..Я on the standard Russian layout, by the Latin key they sit on.
constexpr std::array<char, 32> kCyrillicKeys = {
    'F', '<', 'D', 'U', 'L', 'T', ';', 'P', 'B', 'Q', 'R', 'K', 'V', 'Y', 'J', 'G',
    'H', 'C', 'N', 'E', 'A', '[', 'W', 'X', 'I', 'O', ']', 'S', 'M', '\'', '.', 'Z'};

// The shifted and unshifted characters of one key share a code, so ';' and ':' both give 0xBA.
// Shifted digit-row symbols give the digit they sit on, so '!' gives '1'. Any unlisted character
// gives 0.
int punctuationKey(int ch)
{
    switch (ch) {
    case ';': case ':': return 0xBA;
    case '=': case '+': return 0xBB;
    case ',': case '<': return 0xBC;
    case '-': case '_': return 0xBD;
    case '.': case '>': return 0xBE;
    case '/': case '?': return 0xBF;
    case '`': case '~': return 0xC0;
    case '[': case '{': return 0xDB;
    case '\\': case '|': return 0xDC;
    case ']': case '}': return 0xDD;
    case '\'': case '"': return 0xDE;
    case '!': return '1';
    case '@': return '2';
    case '#': return '3';
    case '$': return '4';
    case '%': return '5';
    case '^': return '6';
    case '&': return '7';
    case '*': return '8';
    case '(': return '9';
    case ')': return '0';
    default: return 0;
    }
}

} // namespace

int virtualKeyOf(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad is checked first because Qt reports keypad digits with the same key values as the
    // main row; without the modifier test, keypad 7 would come out as '7' instead of 0x60 + 7 =
    // 0x67.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 0x60 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return 0x6A;
        case Qt::Key_Plus: return 0x6B;
        case Qt::Key_Minus: return 0x6D;
        // Both keys map to one code, so keypads whose decimal key types a comma give the same
        // shortcut.
        case Qt::Key_Period: case Qt::Key_Comma: return 0x6E;
        case Qt::Key_Slash: return 0x6F;
        default: break;
        }
    }
    // Qt's values for A..Z and 0..9 equal their ASCII codes, which are also their virtual-key
    // codes, so these keys pass through unchanged.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;
    // F-keys map in order from 0x70; for example, F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    // The recursive call drops the modifiers so the keypad branch cannot apply. For example, key
    // 0x0421 (С) gives index 0x11, which holds 'C', so Ctrl+С acts as Ctrl+C. Table entries such
    // as '<' end up in punctuationKey and give 0xBC.
    if (key >= 0x0410 && key <= 0x042F) // Cyrillic А..Я
        return virtualKeyOf(kCyrillicKeys[key - 0x0410], {});
    if (key >= 0x0430 && key <= 0x044F) // а..я, should a platform report lower case
        return virtualKeyOf(kCyrillicKeys[key - 0x0430], {});
    // Ё gets the same code that punctuationKey gives '`'.
    if (key == 0x0401 || key == 0x0451) // Ё
        return 0xC0;
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    default: break;
    }
    // Any other ASCII character is tried as punctuation; values of 0x80 and above that matched
    // nothing give 0.
    if (key > 0 && key < 0x80)
        return punctuationKey(key);
    return 0;
}

namespace {

// A code of 0 means the key has no virtual-key code, so no modifier flags are added and the
// shortcut stays 0.
TShortCut withModifiers(int vk, Qt::KeyboardModifiers modifiers)
{
    if (vk == 0)
        return 0;
    TShortCut sc = static_cast<TShortCut>(vk);
    if (modifiers & Qt::ShiftModifier)
        sc |= scShift;
    if (modifiers & Qt::ControlModifier)
        sc |= scCtrl;
    if (modifiers & Qt::AltModifier)
        sc |= scAlt;
    return sc;
}

} // namespace

// Used where only a key and its modifiers are known; the keypad modifier selects the numeric-pad
// codes.
TShortCut shortCutOf(int qtKey, Qt::KeyboardModifiers modifiers)
{
    return withModifiers(virtualKeyOf(qtKey, modifiers), modifiers);
}

// The code comes from the physical key, so punctuation shortcuts follow the key's position rather
// than the active layout.
TShortCut shortCutOf(const QKeyEvent& event)
{
    return withModifiers(physicalVirtualKey(event), event.modifiers());
}

QString shortCutText(TShortCut shortCut)
{
    // Names for codes that neither print as their own character nor fall in the digit, letter,
    // keypad-digit or F-key ranges handled below.
    static const std::pair<int, const char*> names[] = {
        {0x08, "BkSp"}, {0x09, "Tab"},    {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},
        {0x21, "PgUp"}, {0x22, "PgDn"},   {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},
        {0x26, "Up"},   {0x27, "Right"},  {0x28, "Down"},  {0x2D, "Ins"},   {0x2E, "Del"},
        {0x6A, "Num *"}, {0x6B, "Num +"}, {0x6D, "Num -"}, {0x6E, "Num Del"}, {0x6F, "Num /"},
        {0xBA, ";"},    {0xBB, "="},      {0xBC, ","},     {0xBD, "-"},     {0xBE, "."},
        {0xBF, "/"},    {0xC0, "`"},      {0xDB, "["},     {0xDC, "\\"},    {0xDD, "]"},
        {0xDE, "'"}};
    // The key is the low byte; the modifier flags are tested separately below.
    const int vk = shortCut & 0xFF;
    QString key;
    // The F-key and keypad ranges are converted arithmetically: 0x74 - 0x6F gives "F5", and 0x67 -
    // 0x60 gives "Num 7".
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        key = QChar(vk);
    else if (vk >= 0x60 && vk <= 0x69)
        key = QStringLiteral("Num %1").arg(vk - 0x60);
    else if (vk >= 0x70 && vk <= 0x87)
        key = QStringLiteral("F%1").arg(vk - 0x6F);
    else
        for (const auto& [code, name] : names)
            if (code == vk)
                key = QString::fromLatin1(name);
    // Codes with no name, such as 0x10 for Shift alone, give empty text without any modifier
    // prefixes.
    if (key.isEmpty())
        return QString();
    // Prefixes always come in the order Shift, Ctrl, Alt, so Shift and Ctrl with Up read
    // "Shift+Ctrl+Up".
    QString text;
    if (shortCut & scShift)
        text += QStringLiteral("Shift+");
    if (shortCut & scCtrl)
        text += QStringLiteral("Ctrl+");
    if (shortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + key;
}

} // namespace rizud
// clang-format on
