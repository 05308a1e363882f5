#include "physical_keys.h"

#include "key_codes.h"

#include <QKeyEvent>

#include <array>

namespace rizud {
namespace {

// X key codes 10..61 (the digit row down to the bottom letter row) on the US layout.
constexpr unsigned kFirstScanCode = 10;
// clang-format off
constexpr std::array<int, 52> kUsKeys = {
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0xBD, 0xBB, 0, 0,      // 10..23
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0xDB, 0xDD, 0, 0,      // 24..37
    'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 0xBA, 0xDE, 0xC0, 0, 0xDC,  // 38..51
    'Z', 'X', 'C', 'V', 'B', 'N', 'M', 0xBC, 0xBE, 0xBF};                    // 52..61
// clang-format on

bool keepsQtKey(int key)
{
    return (key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9) ||
           key >= Qt::Key_Escape; // function, cursor and modifier keys
}

} // namespace

int usKeyOfScanCode(unsigned nativeScanCode)
{
    if (nativeScanCode < kFirstScanCode || nativeScanCode - kFirstScanCode >= kUsKeys.size())
        return 0;
    return kUsKeys[nativeScanCode - kFirstScanCode];
}

int physicalVirtualKey(const QKeyEvent& event)
{
    const int key = event.key();
    if (!keepsQtKey(key) && !(event.modifiers() & Qt::KeypadModifier))
        if (const int vk = usKeyOfScanCode(event.nativeScanCode()))
            return vk;
    return virtualKeyOf(key, event.modifiers());
}

} // namespace rizud
