#pragma once
// The interface-thread dispatcher of the desktop program: worker threads of the core hand
// their completion and draw handlers to the Qt event loop through it.

#include "base/ui_dispatcher.h"

namespace rizud {

// Queues each task on the application's event loop; a task posted when no application
// exists (or after it quit) is dropped.
UiDispatcher qtUiDispatcher();

} // namespace rizud
