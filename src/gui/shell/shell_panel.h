#pragma once
// What the main window asks of a docked panel: its menu commands act on whichever panel is
// active (the oscilloscope panel or the secondary-voltage analysis panel).

#include <array>

class QKeyEvent;

namespace rizud {

// The Edit menu's copy commands, in menu order.
enum class CopyFormat { Bitmap = 0, Picture = 1, Text = 2 };
inline constexpr std::array<CopyFormat, 3> kCopyFormats = {CopyFormat::Bitmap, CopyFormat::Picture,
                                                           CopyFormat::Text};

class ShellPanel {
public:
    virtual ~ShellPanel() = default;

    // Key-down previewed by the main window; true when the panel consumed the key.
    virtual bool panelKeyDown(QKeyEvent* event) { return false; }
    virtual bool hasSelection() const { return false; }
    // Copies the selection to the clipboard as a bitmap, a vector picture or a text block.
    virtual void copySelection(CopyFormat format) {}
};

} // namespace rizud
