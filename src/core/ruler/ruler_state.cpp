/*
 * Converts between the data file's ruler record and RulerFileState. When reading, values that
 * would break the scale or the lines are repaired. rulerStateFromFile copies each field, resets
 * degenerate ends together and passes the settings through checkedRulerSettings. fileRulerRecord
 * writes the state back unchecked, and the box places go through boxPlaceFromFile and
 * fileBoxPlace.
 */
#include "ruler/ruler_state.h"

#include "view/file_view_mapping.h"

#include <cmath>

namespace rizud {

namespace {

double finiteOr(double v, double fallback)
{
    return std::isfinite(v) ? v : fallback;
}

} // namespace

RulerSettings checkedRulerSettings(RulerSettings s)
{
    // A default-constructed value supplies every fallback.
    const RulerSettings d;
    s.rulerMin = finiteOr(s.rulerMin, d.rulerMin);
    s.rulerMax = finiteOr(s.rulerMax, d.rulerMax);
    // The test runs after substitution. A NaN minimum with a maximum of 0 becomes 0..0, so both
    // are reset to 0..720.
    if (s.rulerMax == s.rulerMin) {
        s.rulerMin = d.rulerMin;
        s.rulerMax = d.rulerMax;
    }
    s.angles.oc = finiteOr(s.angles.oc, d.angles.oc);
    s.angles.oo = finiteOr(s.angles.oo, d.angles.oo);
    s.angles.co = finiteOr(s.angles.co, d.angles.co);
    s.angles.cc = finiteOr(s.angles.cc, d.angles.cc);
    // Any nonzero alignment becomes 1.
    s.boxAlign = s.boxAlign ? 1 : 0;
    return s;
}

RulerFileState rulerStateFromFile(const TFileRulerRecord& r)
{
    RulerFileState s;
    s.visible = r.Visible != 0;
    s.startPos = r.StartPos;
    s.endPos = r.EndPos;
    // Both ends are reset together, so a good end is never paired with a default one.
    if (!std::isfinite(s.startPos) || !std::isfinite(s.endPos) || s.startPos == s.endPos) {
        s.startPos = RulerFileState{}.startPos;
        s.endPos = RulerFileState{}.endPos;
    }
    RulerSettings& t = s.settings;
    t.rulerMin = r.RulerMin;
    t.rulerMax = r.RulerMax;
    t.angles = {r.AngleOC, r.AngleOO, r.AngleCO, r.AngleCC};
    t.showBox = r.ShowBox != 0;
    t.showDP = r.ShowDP != 0;
    t.showVT = r.ShowVT != 0;
    t.showArrow = r.ShowArrow != 0;
    t.showIcon = r.ShowIcon != 0;
    t.boxAlign = r.BoxAlign;
    // The show flags were compared with != 0, so any nonzero byte counts as shown.
    t = checkedRulerSettings(t);
    s.rulerPlace = boxPlaceFromFile(r.RulerPlace);
    s.markerPlace = boxPlaceFromFile(r.RulerMarkerPlace);
    return s;
}

TFileRulerRecord fileRulerRecord(const RulerFileState& s)
{
    // Value-initialized, so any field not assigned below is zero.
    TFileRulerRecord r{};
    r.Visible = s.visible ? 1 : 0;
    r.StartPos = s.startPos;
    r.EndPos = s.endPos;
    const RulerSettings& t = s.settings;
    r.RulerMin = t.rulerMin;
    r.RulerMax = t.rulerMax;
    r.AngleOC = t.angles.oc;
    r.AngleOO = t.angles.oo;
    r.AngleCO = t.angles.co;
    r.AngleCC = t.angles.cc;
    r.ShowBox = t.showBox;
    r.ShowDP = t.showDP;
    r.ShowVT = t.showVT;
    r.ShowArrow = t.showArrow;
    r.ShowIcon = t.showIcon;
    r.BoxAlign = t.boxAlign;
    r.RulerPlace = fileBoxPlace(s.rulerPlace);
    r.RulerMarkerPlace = fileBoxPlace(s.markerPlace);
    return r;
}

} // namespace rizud
