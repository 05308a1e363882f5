#pragma once
// Our own pictures of the ruler: the valve-timing icons drawn at its lines ("VT_OC", "VT_OO",
// "VT_CO", "VT_CC") and the images of its menu's commands.

#include <QIcon>
#include <QImage>

namespace rizud {

// A valve icon, made once; a null image for an unknown name.
const QImage& RulerImage(const char* name);
// A menu image by name; the names the box menu knows come from there.
QIcon RulerMenuImage(const char* name);

} // namespace rizud
