#pragma once
// What the main window asks of a docked panel: its menu commands act on whichever panel is
// active (the oscilloscope panel or the secondary-voltage analysis panel).

class QKeyEvent;

namespace rizud {

class ShellPanel {
public:
    virtual ~ShellPanel() = default;

    // Key-down previewed by the main window; true when the panel consumed the key.
    virtual bool panelKeyDown(QKeyEvent* event) { return false; }
    virtual bool hasSelection() const { return false; }
    // Copies the selection to the clipboard: 0 bitmap, 1 vector picture, 2 text block.
    virtual void copySelection(int format) {}
};

} // namespace rizud
