#pragma once
// Fills the "%1".."%99" places of a table text, as QString::arg does with several arguments at
// once: each place takes its argument whole, and inserted text is never searched for places.

#include <initializer_list>
#include <string>
#include <string_view>

namespace rizud {

// A place whose number has no argument is kept as written.
std::string textArgs(std::string_view pattern, std::initializer_list<std::string_view> args);

} // namespace rizud
