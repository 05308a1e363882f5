/*
 * Turns the window's fractions of the range into seconds: with a range of 0 to 10 s, viewPos 0.2
 * and viewWidth 0.5, the window runs from 2 s to 7 s.
 */
#include "view/time_view_state.h"

namespace rizud {

double TimeViewState::viewStart() const
{
    return rangeMin + (rangeMax - rangeMin) * viewPos;
}

double TimeViewState::viewEnd() const
{
    return viewStart() + (rangeMax - rangeMin) * viewWidth;
}

} // namespace rizud
