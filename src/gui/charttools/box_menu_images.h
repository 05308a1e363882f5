#pragma once
// The pictures of the box menu's commands, drawn at run time by name ("PM_SHOW_MAX" ...).

#include <QIcon>

namespace rizud {

// An empty icon for an unknown or missing name.
QIcon BoxMenuImage(const char* name);

} // namespace rizud
