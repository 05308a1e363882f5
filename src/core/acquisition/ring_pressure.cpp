#include "acquisition/ring_pressure.h"

#include <cstdio>

namespace rizud {

std::string ringPressureText(const RingPressure& p)
{
    if (!p.fellBehind())
        return {};
    char text[512];
    std::snprintf(text, sizeof text,
                  "Диск или компьютер не успевал сохранять данные: приём останавливался "
                  "%llu раз, всего на %.3f с (самая длинная остановка %.3f с).\r\nВ записи "
                  "возможны пропуски данных такой длительности.",
                  static_cast<unsigned long long>(p.fullWaits), p.waitedSeconds,
                  p.longestWaitSeconds);
    return text;
}

} // namespace rizud
