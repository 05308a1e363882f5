#pragma once
// Words that mark the time column of a foreign table. They are read from other programs'
// files, so they are matched as written and never translated.

namespace rizud::interop_text {

inline constexpr const char* TimeColumnWords[] = {"Время", "время"};

} // namespace rizud::interop_text
