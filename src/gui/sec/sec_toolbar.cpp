/*
 * Builds the analysis toolbar's actions in a fixed order. The four views, the two chart forms and
 * the three dwell units each go into an exclusive QActionGroup, and a table pairs each key code
 * with the action it clicks. The owning window reads view() and dwellUnit() directly and listens
 * to viewChanged and dwellUnitChanged. Those signals fire when a group is triggered and again at
 * the end of readState. readState and writeState keep the view index, twelve switch states keyed
 * by object name, and the dwell index in one ini section, while showSpeed writes the speed label
 * at the bar's right end.
 */
#include "sec/sec_toolbar.h"

#include "base/ini_file.h"
#include "sec/sec_texts.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QToolBar>
#include <QWidget>

#include <cmath>

namespace rizud {

using sec_ui::qt;

namespace {

// Modifier flags are ORed into a key code, and handleKey compares the whole value, so kCtrl | 'B'
// and kAlt | 'B' are separate entries for separate actions.
constexpr TShortCut kCtrl = 0x4000;
constexpr TShortCut kAlt = 0x8000;

// Maps an F-key number to its code: fKey(1) gives 0x6F + 1 = 0x70, and fKey(4) gives 0x73.
constexpr TShortCut fKey(int n)
{
    return TShortCut(0x6F + n); // VK_F1 is 0x70
}

// The char value is used unchanged as the key code, so the table writes letters in upper case.
constexpr TShortCut key(char c)
{
    return TShortCut(c);
}

} // namespace

// Actions are appended to the bar in the order add() is called, and the separators split that row
// into groups.
SecToolbar::SecToolbar(QWidget* parent) : QObject(parent)
{
    m_bar = new QToolBar(parent);
    m_bar->setObjectName(QStringLiteral("tbMain"));
    m_bar->setIconSize(QSize(16, 16));
    m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    btParade = add("btParade", sec_ui::ParadeHint, true, sec_ui::ParadeText);
    btParadeCompact =
        add("btParadeCompact", sec_ui::ParadeCompactHint, true, sec_ui::ParadeCompactText);
    btRaster = add("btRaster", sec_ui::RasterHint, true, sec_ui::RasterText);
    btOverlay = add("btOverlay", sec_ui::OverlayHint, true, sec_ui::OverlayText);
    // The exclusive group makes checking one view uncheck the others, and view() relies on only
    // one of them being checked.
    m_views = new QActionGroup(this);
    for (QAction* a : {btParade, btParadeCompact, btRaster, btOverlay})
        m_views->addAction(a);
    btParade->setChecked(true);
    m_bar->addSeparator();
    // btAxisAlignOriginal, btStatPanelAlign and btNullingIgnitionFailure are not checkable, so
    // they act as plain commands and are left out of readState and writeState.
    btAxisAlignOriginal = add("btAxisAlignOriginal", sec_ui::AxisAlignHint, false, "[ ]");
    btWasteSpark = add("btWasteSpark", sec_ui::WasteSparkHint, true, "W");
    btCylinderPanel = add("btCylinderPanel", sec_ui::CylinderPanelHint, true, "E");
    btRPM = add("btRPM", sec_ui::RpmHint, true, "J");
    btResultPanel = add("btResultPanel", sec_ui::ResultPanelHint, true, "I");
    m_bar->addSeparator();
    btBarChart = add("btBarChart", sec_ui::BarChartHint, true, "B");
    btLineChart = add("btLineChart", sec_ui::LineChartHint, true, "H");
    m_charts = new QActionGroup(this);
    m_charts->addAction(btBarChart);
    m_charts->addAction(btLineChart);
    btBarChart->setChecked(true);
    btAutoScale = add("btAutoScale", sec_ui::AutoScaleHint, true, "D");
    btSynchroScroll = add("btSynchroScroll", sec_ui::SynchroScrollHint, true, "U");
    btStatPanelAlign = add("btStatPanelAlign", sec_ui::StatPanelAlignHint, false, "Y");
    m_bar->addSeparator();
    btIgnitionParam = add("btIgnitionParam", sec_ui::IgnitionParamHint, true, "1");
    btAxisLabel = add("btAxisLabel", sec_ui::AxisLabelHint, true, "2");
    btBarAvrValue = add("btBarAvrValue", sec_ui::BarAvrValueHint, true, "3");
    btBarPaintMode = add("btBarPaintMode", sec_ui::BarPaintModeHint, true, "4");
    btTimeStorageSek = add("btTimeStorageSek", sec_ui::TimeStorageSekHint, true, "ms");
    btTimeStorageDegree = add("btTimeStorageDegree", sec_ui::TimeStorageDegreeHint, true, "°");
    btTimeStoragePercent =
        add("btTimeStoragePercent", sec_ui::TimeStoragePercentHint, true, sec_ui::UnitPercent);
    m_dwell = new QActionGroup(this);
    for (QAction* a : {btTimeStorageSek, btTimeStorageDegree, btTimeStoragePercent})
        m_dwell->addAction(a);
    btTimeStorageSek->setChecked(true);
    btNullingIgnitionFailure =
        add("btNullingIgnitionFailure", sec_ui::NullingIgnitionFailureHint, false, "0");
    // These are the default on states of the switches, which readState may replace with stored
    // values.
    for (QAction* a : {btCylinderPanel, btRPM, btIgnitionParam, btAxisLabel, btBarAvrValue})
        a->setChecked(true);

    // The expanding spacer takes the free width and so pushes the speed label to the right end of
    // the bar.
    auto* spacer = new QWidget(m_bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_bar->addWidget(spacer);
    m_pnRPM = new QLabel(m_bar);
    m_pnRPM->setObjectName(QStringLiteral("pnRPM"));
    m_pnRPM->setToolTip(qt(sec_ui::RpmPaneHint));
    m_pnRPM->setStatusTip(qt(sec_ui::RpmPaneHint));
    m_pnRPM->setMinimumWidth(110);
    m_pnRPM->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = m_pnRPM->font();
    f.setBold(true);
    // The font is sized either in pixels or in points, and pixelSize() is not positive when points
    // are used. Whichever is set is scaled by 1.5, e.g. 12 px becomes 18 px.
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 3 / 2);
    else
        f.setPointSizeF(f.pointSizeF() * 1.5);
    m_pnRPM->setFont(f);
    m_bar->addWidget(m_pnRPM);
    // Starts the label with the no-speed placeholder.
    showSpeed(0);

    // Each view has an F-key, and most other switches have one or two keys, an Alt letter plus a
    // Ctrl digit. btIgnitionParam has both Alt+B and Ctrl+1. handleKey stops at the first matching
    // entry, so a key listed twice would only reach its first action.
    m_keys = {{fKey(1), btParade},
              {fKey(2), btParadeCompact},
              {fKey(3), btRaster},
              {fKey(4), btOverlay},
              {kCtrl | key('W'), btWasteSpark},
              {kCtrl | key('E'), btCylinderPanel},
              {kCtrl | key('J'), btRPM},
              {kCtrl | key('I'), btResultPanel},
              {kCtrl | key('B'), btBarChart},
              {kCtrl | key('H'), btLineChart},
              {kCtrl | key('D'), btAutoScale},
              {kCtrl | key('U'), btSynchroScroll},
              {kCtrl | key('Y'), btStatPanelAlign},
              {kAlt | key('B'), btIgnitionParam},
              {kCtrl | key('1'), btIgnitionParam},
              {kAlt | key('L'), btAxisLabel},
              {kCtrl | key('2'), btAxisLabel},
              {kAlt | key('V'), btBarAvrValue},
              {kCtrl | key('3'), btBarAvrValue},
              {kAlt | key('H'), btBarPaintMode},
              {kCtrl | key('4'), btBarPaintMode},
              {kAlt | key('S'), btTimeStorageSek},
              {kCtrl | key('5'), btTimeStorageSek},
              {kAlt | key('D'), btTimeStorageDegree},
              {kCtrl | key('6'), btTimeStorageDegree},
              {kAlt | key('P'), btTimeStoragePercent},
              {kCtrl | key('7'), btTimeStoragePercent},
              {kAlt | key('R'), btNullingIgnitionFailure},
              {kCtrl | key('8'), btNullingIgnitionFailure}};

    // Only a triggered action (by mouse or by handleKey) emits these signals. setChecked from
    // setView or readState does not, which is why readState emits both signals itself.
    connect(m_views, &QActionGroup::triggered, this, [this] { emit viewChanged(view()); });
    connect(m_dwell, &QActionGroup::triggered, this,
            [this] { emit dwellUnitChanged(dwellUnit()); });
}

QAction* SecToolbar::add(const char* name, const char* hint, bool checkable, const char* text)
{
    // A null text becomes an empty button label.
    QAction* a = m_bar->addAction(qt(text ? text : ""));
    a->setObjectName(QLatin1String(name));
    a->setToolTip(qt(hint));
    a->setStatusTip(qt(hint));
    a->setCheckable(checkable);
    return a;
}

SecView SecToolbar::view() const
{
    // Returns Parade when none of the other three views is checked.
    if (btParadeCompact->isChecked())
        return SecView::ParadeCompact;
    if (btRaster->isChecked())
        return SecView::Raster;
    if (btOverlay->isChecked())
        return SecView::Overlay;
    return SecView::Parade;
}

void SecToolbar::setView(SecView view)
{
    // The array order matches the enum values 0 to 3, so the enum indexes it directly, and the
    // value passed must lie in that range.
    QAction* actions[] = {btParade, btParadeCompact, btRaster, btOverlay};
    actions[int(view)]->setChecked(true);
}

DwellUnit SecToolbar::dwellUnit() const
{
    // Returns Milliseconds when neither of the other units is checked.
    if (btTimeStorageDegree->isChecked())
        return DwellUnit::Degrees;
    if (btTimeStoragePercent->isChecked())
        return DwellUnit::Percent;
    return DwellUnit::Milliseconds;
}

void SecToolbar::showSpeed(double rpm)
{
    // The speed is rounded to a whole number, e.g. 1234.6 shows "1235". Zero or a negative value
    // shows RpmNone instead, followed by the unit in both cases.
    const QString value = rpm > 0 ? QString::number(std::llround(rpm)) : qt(sec_ui::RpmNone);
    m_pnRPM->setText(value + QLatin1Char(' ') + qt(sec_ui::RpmUnit));
}

bool SecToolbar::handleKey(TShortCut shortCut)
{
    for (const auto& [k, action] : m_keys) {
        if (k != shortCut)
            continue;
        // A disabled action still consumes its key: true is returned without clicking it.
        if (action->isEnabled())
            action->trigger(); // a grouped button goes down, a switch toggles
        return true;
    }
    return false;
}

void SecToolbar::readState(const IniFile& store, const char* section)
{
    // The current view is the default when the key is missing, and a stored value outside 0 to 3
    // is ignored.
    const int64_t view = store.readInteger(section, "ViewMode", int(this->view()));
    if (view >= 0 && view <= 3)
        setView(SecView(view));
    for (QAction* a :
         {btWasteSpark, btCylinderPanel, btRPM, btResultPanel, btBarChart, btLineChart, btAutoScale,
          btSynchroScroll, btIgnitionParam, btAxisLabel, btBarAvrValue, btBarPaintMode}) {
        // The ini key is the action's object name set in add(), so renaming an action changes its
        // stored key.
        const std::string key = a->objectName().toStdString();
        a->setChecked(store.readBool(section, key, a->isChecked()));
    }
    // The two chart actions are read one after the other as separate booleans, so this keeps a
    // chart form checked when neither came back checked.
    if (!btBarChart->isChecked() && !btLineChart->isChecked())
        btBarChart->setChecked(true);
    const int64_t storage = store.readInteger(section, "ViewStorage", int(dwellUnit()));
    QAction* units[] = {btTimeStorageSek, btTimeStorageDegree, btTimeStoragePercent};
    // A value outside 0 to 2 keeps the current unit.
    if (storage >= 0 && storage <= 2)
        units[storage]->setChecked(true);
    // Emitted unconditionally, because the setChecked calls above do not fire the groups'
    // triggered signals.
    emit viewChanged(this->view());
    emit dwellUnitChanged(dwellUnit());
}

void SecToolbar::writeState(IniFile& store, const char* section) const
{
    // The keys and encodings match readState: the enum value as an integer, and one boolean per
    // switch under its object name.
    store.writeInteger(section, "ViewMode", int(view()));
    for (QAction* a :
         {btWasteSpark, btCylinderPanel, btRPM, btResultPanel, btBarChart, btLineChart, btAutoScale,
          btSynchroScroll, btIgnitionParam, btAxisLabel, btBarAvrValue, btBarPaintMode})
        store.writeBool(section, a->objectName().toStdString(), a->isChecked());
    store.writeInteger(section, "ViewStorage", int(dwellUnit()));
}

} // namespace rizud
