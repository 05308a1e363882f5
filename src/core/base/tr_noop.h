#pragma once
// Marks a table text for the translation tools. The core builds without Qt, so the marker is
// defined here exactly as Qt defines it: it expands to the text itself.

#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
