#pragma once
// The docking layout file "Desktop.cfg": window geometry and the panels' arrangement.

#include <QString>

class QMainWindow;

namespace rizud {

// Writes the layout through a temporary file; false with errorText on failure.
bool saveDockLayout(const QMainWindow& window, const QString& fileName, QString* errorText);

// Applies a layout written by saveDockLayout. A missing, damaged or foreign file changes
// nothing and gives false.
bool loadDockLayout(QMainWindow& window, const QString& fileName);

} // namespace rizud
