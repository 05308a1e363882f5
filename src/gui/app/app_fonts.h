#pragma once
// The interface font: Tahoma from the wine fonts when present, else DejaVu Sans.

#include <QFont>

namespace rizud {

// Registers the Tahoma files once; true when Tahoma is available afterwards.
bool loadInterfaceFonts();

// Tahoma (or the fallback) at 11 pixels, the size of 8 points at 96 dpi; not scaled.
QFont interfaceFont(bool bold = false);

} // namespace rizud
