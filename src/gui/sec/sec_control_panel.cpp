/*
 * Builds the spark-analysis control panel, made of three parts. An ignition group holds the type,
 * the editable firing order, per-cylinder polarity labels and the advance angle. A connection
 * group holds three channel lists and the sync cylinder. A column holds three exclusive mode
 * buttons above a calculate button. The m_updating flag marks changes made by code, so handlers
 * skip them and do not emit changed. A user edit ends in update(), which recomputes visibility,
 * enabled states, red frames and the cylinder maximum, and then in changed(). controls() and
 * snapshot() read the state back out, and readState/writeState persist it under fixed keys, with
 * the order parsed before the sync cylinder is read.
 */
#include "sec/sec_control_panel.h"

#include "base/ini_file.h"
#include "chart/qt_color.h"
#include "sec/sec_texts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace rizud {

using sec_ui::qt;

namespace {

// Indices into m_cbCh and m_lbCh; they are also the list argument of fillChannelList and
// channelFrameRed.
constexpr int kListNegative = 0;
constexpr int kListPositive = 1;
constexpr int kListTrigger = 2;

// The same text goes to both the tooltip and the status-bar tip.
void hint(QWidget* w, const char* text)
{
    w->setToolTip(qt(text));
    w->setStatusTip(qt(text));
}

// Made without a parent; the button column is added to the panel's layout, which makes the panel
// its owner.
QToolButton* makeModeButton(const char* name, const char* text, const char* hintText)
{
    auto* b = new QToolButton;
    b->setObjectName(QLatin1String(name));
    b->setText(qt(text));
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    hint(b, hintText);
    return b;
}

} // namespace

SecControlPanel::SecControlPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnControl"));
    m_updating = true; // no reactions until every control exists
    // Polarities are set before the controls are built, since update() repaints every label from
    // m_positive.
    for (int i = 0; i < kMaxCylinders; ++i)
        m_positive[size_t(i)] = defaultSlotPolarity(i);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildIgnitionGroup());
    layout->addWidget(buildConnectionGroup());

    m_readoutHolder = new QWidget(this);
    m_readoutHolder->setObjectName(QStringLiteral("pnReadout"));
    layout->addWidget(m_readoutHolder, 1);

    auto* buttons = new QVBoxLayout;
    m_modes = new QButtonGroup(this);
    m_modes->setExclusive(true);
    const std::array<QToolButton*, 3> modes = {
        makeModeButton("btGeneral", sec_ui::GeneralText, sec_ui::GeneralHint),
        makeModeButton("btSingleCylinder", sec_ui::SingleCylinderText, sec_ui::SingleCylinderHint),
        makeModeButton("btContiguous", sec_ui::ContiguousText, sec_ui::ContiguousHint)};
    // A button's id is its index and is cast straight to SecMode, so this order must follow that
    // enum: id 0 is SecMode::General.
    for (int i = 0; i < 3; ++i) {
        m_modes->addButton(modes[size_t(i)], i);
        modes[size_t(i)]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(modes[size_t(i)]);
    }
    // Checked before the handler is connected, so construction emits neither modeToggled nor
    // changed.
    modes[0]->setChecked(true);
    connect(m_modes, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // idToggled fires for the button turned off as well as the one turned on. Only the latter
        // reacts, so one switch emits once.
        if (!on)
            return;
        update();
        emit modeToggled(SecMode(id));
        emit changed();
    });
    m_btCalc = new QToolButton(this);
    m_btCalc->setObjectName(QStringLiteral("btCalc"));
    m_btCalc->setMinimumHeight(32);
    m_btCalc->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    buttons->addSpacing(6);
    buttons->addWidget(m_btCalc);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    m_updating = false;
    // With every control in place, sets the first visibility, enabled states and frames.
    update();
}

QGroupBox* SecControlPanel::buildIgnitionGroup()
{
    auto* group = new QGroupBox(qt(sec_ui::IgnitionGroup), this);
    group->setObjectName(QStringLiteral("gbIgnition"));
    auto* grid = new QGridLayout(group);

    m_cbIgnitionType = new QComboBox(group);
    m_cbIgnitionType->setObjectName(QStringLiteral("cbIgnitionType"));
    // The item order must match IgnitionType, since controls() and orderEdited cast the index
    // straight to it.
    m_cbIgnitionType->addItems(
        {qt(sec_ui::IgnitionClassic), qt(sec_ui::IgnitionDis), qt(sec_ui::IgnitionIndividual)});
    hint(m_cbIgnitionType, sec_ui::IgnitionTypeHint);
    auto* lbType = new QLabel(qt(sec_ui::IgnitionTypeLabel), group);
    hint(lbType, sec_ui::IgnitionTypeHint);
    grid->addWidget(lbType, 0, 0);
    grid->addWidget(m_cbIgnitionType, 0, 1);

    m_cbCylinderOrder = new QComboBox(group);
    m_cbCylinderOrder->setObjectName(QStringLiteral("cbCylinderOrder"));
    m_cbCylinderOrder->setEditable(true);
    // Text typed by the user is never added as a new list item; it stays only as the current text.
    m_cbCylinderOrder->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& order : predefinedFiringOrders())
        m_cbCylinderOrder->addItem(QString::fromStdString(order));
    // Typing takes digits and "-" only, 26 characters at most.
    m_cbCylinderOrder->lineEdit()->setMaxLength(26);
    m_cbCylinderOrder->lineEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9-]{0,26}")), m_cbCylinderOrder));
    hint(m_cbCylinderOrder, sec_ui::OrderHint);
    auto* lbOrder = new QLabel(qt(sec_ui::OrderLabel), group);
    hint(lbOrder, sec_ui::OrderHint);
    grid->addWidget(lbOrder, 1, 0);
    grid->addWidget(m_cbCylinderOrder, 1, 1);

    auto* polarity = new QHBoxLayout;
    polarity->setSpacing(1);
    for (int i = 0; i < kMaxCylinders; ++i) {
        auto* lb = new QLabel(group);
        lb->setObjectName(QStringLiteral("lbPolar%1").arg(i));
        lb->setAlignment(Qt::AlignCenter);
        lb->setFixedSize(14, 14);
        lb->setAutoFillBackground(true);
        // Clicks on the label reach eventFilter, which flips its polarity.
        lb->installEventFilter(this);
        hint(lb, sec_ui::PolarityHint);
        m_polarity[size_t(i)] = lb;
        polarity->addWidget(lb);
    }
    polarity->addStretch(1);
    grid->addLayout(polarity, 2, 1);

    m_seAparkAngle = new QSpinBox(group);
    m_seAparkAngle->setObjectName(QStringLiteral("seAparkAngle"));
    // readState clamps stored values to the same 0..90 range.
    m_seAparkAngle->setRange(0, 90);
    m_seAparkAngle->setSuffix(qt(sec_ui::UnitDegree));
    hint(m_seAparkAngle, sec_ui::AdvanceHint);
    auto* lbAdvance = new QLabel(qt(sec_ui::AdvanceLabel), group);
    hint(lbAdvance, sec_ui::AdvanceHint);
    grid->addWidget(lbAdvance, 3, 0);
    grid->addWidget(m_seAparkAngle, 3, 1);

    connect(m_cbIgnitionType, &QComboBox::currentIndexChanged, this, [this] {
        orderEdited(); // the "DIS" type needs an even count
    });
    // Fires on every accepted keystroke as well as on choosing a listed order, so the order is
    // reparsed and the frame updated while the user types.
    connect(m_cbCylinderOrder, &QComboBox::currentTextChanged, this, [this] { orderEdited(); });
    connect(m_seAparkAngle, &QSpinBox::valueChanged, this, [this] {
        if (!m_updating)
            emit changed();
    });
    return group;
}

QGroupBox* SecControlPanel::buildConnectionGroup()
{
    auto* group = new QGroupBox(qt(sec_ui::ConnectionGroup), this);
    group->setObjectName(QStringLiteral("gbConnection"));
    auto* grid = new QGridLayout(group);
    // These four arrays are read in parallel by list index k, so their order must match
    // kListNegative, kListPositive and kListTrigger.
    const char* names[] = {"cbChNegative", "cbChPositive", "cbChTrigger"};
    const char* labels[] = {sec_ui::NegativeLabel, sec_ui::PositiveLabel, sec_ui::TriggerLabel};
    const char* labelNames[] = {"lbChNegative", "lbChPositive", "lbChTrigger"};
    const char* hints[] = {sec_ui::NegativeHint, sec_ui::PositiveHint, sec_ui::TriggerHint};
    for (int k = 0; k < 3; ++k) {
        m_lbCh[size_t(k)] = new QLabel(qt(labels[k]), group);
        m_lbCh[size_t(k)]->setObjectName(QLatin1String(labelNames[k]));
        m_cbCh[size_t(k)] = new QComboBox(group);
        m_cbCh[size_t(k)]->setObjectName(QLatin1String(names[k]));
        hint(m_lbCh[size_t(k)], hints[k]);
        hint(m_cbCh[size_t(k)], hints[k]);
        grid->addWidget(m_lbCh[size_t(k)], k, 0);
        grid->addWidget(m_cbCh[size_t(k)], k, 1);
        // The list is filled before its handler is connected.
        fillChannelList(k);
        connect(m_cbCh[size_t(k)], &QComboBox::currentIndexChanged, this, [this] {
            if (m_updating)
                return;
            update();
            emit changed();
        });
    }
    // These calls run while the constructor holds m_updating, so the handlers return at once.
    // Negative starts on the first channel, positive on the second and the trigger on the logic
    // entry.
    m_cbCh[kListNegative]->setCurrentIndex(0);
    m_cbCh[kListPositive]->setCurrentIndex(1);
    m_cbCh[kListTrigger]->setCurrentIndex(kLogicChannel);

    m_lbCylinderTrigger = new QLabel(group);
    m_lbCylinderTrigger->setObjectName(QStringLiteral("lbCylinderTrigger"));
    m_seCylinderTrigger = new QSpinBox(group);
    m_seCylinderTrigger->setObjectName(QStringLiteral("seCylinderTrigger"));
    // update() replaces this maximum with the length of the last valid order.
    m_seCylinderTrigger->setRange(1, 4);
    grid->addWidget(m_lbCylinderTrigger, 3, 0);
    grid->addWidget(m_seCylinderTrigger, 3, 1);
    connect(m_seCylinderTrigger, &QSpinBox::valueChanged, this, [this] {
        if (!m_updating)
            emit changed();
    });
    return group;
}

void SecControlPanel::fillChannelList(int list)
{
    QComboBox* cb = m_cbCh[size_t(list)];
    // The previous flag is restored rather than cleared, so a call made from inside another
    // guarded section keeps that section guarded.
    const bool was = m_updating;
    m_updating = true;
    const int current = cb->currentIndex();
    // The trigger list has a ninth entry for the logic channel; the other two lists hold only the
    // eight analog channels.
    const int count = list == kListTrigger ? 9 : 8;
    while (cb->count() < count)
        cb->addItem(QString());
    for (int ch = 0; ch < 8; ++ch) {
        const SecChannelEntry& e = m_channels[size_t(ch)];
        // Entry ch shows channel number ch + 1 with its caption; a channel that is off is greyed
        // out.
        cb->setItemText(ch, qt(sec_ui::ChannelItem).arg(ch + 1).arg(e.caption));
        const QColor color = e.on ? toQColor(e.color) : QColor(Qt::gray);
        cb->setItemData(ch, color, Qt::ForegroundRole);
    }
    if (list == kListTrigger) {
        cb->setItemText(kLogicChannel, qt(sec_ui::LogicChannel));
        cb->setItemData(kLogicChannel,
                        m_channels[kLogicChannel].on ? QColor(Qt::black) : QColor(Qt::gray),
                        Qt::ForegroundRole);
    }
    // Restores the selection if there was one. On the first fill there is none, and the combo
    // box's own choice stands.
    if (current >= 0)
        cb->setCurrentIndex(current);
    m_updating = was;
}

void SecControlPanel::setChannels(const std::array<SecChannelEntry, 9>& channels)
{
    // Refreshing all three lists keeps captions and colours current; update() then redraws the red
    // frames for channels that went off.
    m_channels = channels;
    for (int k = 0; k < 3; ++k)
        fillChannelList(k);
    update();
}

QToolButton* SecControlPanel::modeButton(SecMode mode) const
{
    // QButtonGroup returns null for an id it does not have; setMode checks for that.
    return static_cast<QToolButton*>(m_modes->button(int(mode)));
}

void SecControlPanel::setMode(SecMode mode)
{
    if (QToolButton* b = modeButton(mode))
        b->setChecked(true);
}

void SecControlPanel::setDefaultTrigger(bool recorderMode)
{
    // Index 2 is the third analog channel. m_updating is not set here, so the list's handler runs
    // update() and emits changed.
    m_cbCh[kListTrigger]->setCurrentIndex(recorderMode ? kLogicChannel : 2);
}

void SecControlPanel::setCurrentCylinder(int cylinder)
{
    // The spin box clamps the value to its range, and its handler emits changed unless m_updating
    // is set.
    m_seCylinderTrigger->setValue(cylinder);
}

void SecControlPanel::setRunning(bool running)
{
    // findChildren is recursive, so both groups and every control inside them are disabled while
    // running, along with the mode buttons; the calculate button stays enabled.
    for (QWidget* w : findChildren<QGroupBox*>())
        w->setEnabled(!running);
    for (QAbstractButton* b : m_modes->buttons())
        b->setEnabled(!running);
}

void SecControlPanel::orderEdited()
{
    if (m_updating)
        return;
    std::vector<int> order;
    // An empty type list gives index -1, which is raised to 0.
    const auto type = IgnitionType(std::max(0, m_cbIgnitionType->currentIndex()));
    m_orderValid = parseFiringOrder(m_cbCylinderOrder->currentText().toStdString(), type, order);
    // On a failed parse, m_validOrder keeps the last good order. snapshot() and the cylinder
    // maximum go on using it while the order box is framed red and the polarity labels are hidden.
    if (m_orderValid)
        m_validOrder = order;
    update();
    emit changed();
}

bool SecControlPanel::channelFrameRed(int list) const
{
    const QComboBox* cb = m_cbCh[size_t(list)];
    const int ch = cb->currentIndex();
    // Red only for an enabled list whose selected entry is a channel that is off; a disabled list
    // never shows red.
    return cb->isEnabled() && ch >= 0 && ch < cb->count() && !m_channels[size_t(ch)].on;
}

void SecControlPanel::setRedFrame(QWidget* w, bool red)
{
    // The dynamic property remembers the last state, so the style sheet is replaced only when that
    // state changes; an empty sheet removes the frame.
    if (w->property("redFrame").toBool() == red)
        return;
    w->setProperty("redFrame", red);
    w->setStyleSheet(red ? QStringLiteral("QComboBox { border: 1px solid red; }") : QString());
}

void SecControlPanel::update()
{
    const bool was = m_updating;
    // Guarded so the programmatic changes below, such as a lowered maximum moving the spin box's
    // value, emit nothing.
    m_updating = true;
    const SecControls c = controls();
    const bool dis = c.ignitionType == IgnitionType::Dis;
    const int count = int(m_validOrder.size());
    for (int i = 0; i < kMaxCylinders; ++i) {
        QLabel* lb = m_polarity[size_t(i)];
        // Polarity labels show only for DIS with a valid order, one per cylinder: a four-entry
        // order shows labels 0 to 3.
        lb->setVisible(dis && m_orderValid && i < count);
        setPolarity(i, m_positive[size_t(i)]);
    }
    // The positive channel list is used only with DIS, and the trigger list only in the general
    // mode.
    m_lbCh[kListPositive]->setEnabled(dis);
    m_cbCh[kListPositive]->setEnabled(dis);
    const bool general = c.mode == SecMode::General;
    m_lbCh[kListTrigger]->setEnabled(general);
    m_cbCh[kListTrigger]->setEnabled(general);
    for (int k = 0; k < 3; ++k)
        setRedFrame(m_cbCh[size_t(k)], channelFrameRed(k));
    setRedFrame(m_cbCylinderOrder, !m_orderValid);
    const char* caption = general ? sec_ui::SyncCylinderGeneral : sec_ui::SyncCylinderCurrent;
    const char* hintText =
        general ? sec_ui::SyncCylinderGeneralHint : sec_ui::SyncCylinderCurrentHint;
    m_lbCylinderTrigger->setText(qt(caption));
    hint(m_lbCylinderTrigger, hintText);
    hint(m_seCylinderTrigger, hintText);
    // The sync cylinder cannot exceed the number of cylinders in the last valid order.
    m_seCylinderTrigger->setMaximum(count);
    m_updating = was;
}

void SecControlPanel::setPolarity(int slot, bool positive)
{
    m_positive[size_t(slot)] = positive;
    QLabel* lb = m_polarity[size_t(slot)];
    lb->setText(qt(positive ? sec_ui::PolarityPlus : sec_ui::PolarityMinus));
    QPalette pal = lb->palette();
    // Positive is shown on red and negative on blue, both with white text.
    pal.setColor(QPalette::Window, positive ? QColor(Qt::red) : QColor(Qt::blue));
    pal.setColor(QPalette::WindowText, Qt::white);
    lb->setPalette(pal);
}

bool SecControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < kMaxCylinders; ++i) {
            // Disabled labels ignore presses, as happens inside a group turned off by setRunning;
            // a handled press is consumed.
            if (watched == m_polarity[size_t(i)] && m_polarity[size_t(i)]->isEnabled()) {
                setPolarity(i, !m_positive[size_t(i)]);
                update();
                emit changed();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

SecControls SecControlPanel::controls() const
{
    SecControls c;
    // The fallbacks cover calls made before the mode group or the cylinder spin box exist. A mode
    // of -1 (none checked) becomes General, and list indices of -1 become 0.
    const int mode = m_modes ? m_modes->checkedId() : 0;
    c.mode = SecMode(std::clamp(mode, 0, 2));
    c.ignitionType = IgnitionType(std::clamp(m_cbIgnitionType->currentIndex(), 0, 2));
    c.orderText = m_cbCylinderOrder->currentText().toStdString();
    c.advance = m_seAparkAngle->value();
    c.positive = m_positive;
    c.chNegative = std::max(0, m_cbCh[kListNegative]->currentIndex());
    c.chPositive = std::max(0, m_cbCh[kListPositive]->currentIndex());
    c.chTrigger = std::max(0, m_cbCh[kListTrigger]->currentIndex());
    c.cylinderTrigger = m_seCylinderTrigger ? m_seCylinderTrigger->value() : 1;
    return c;
}

SecSnapshot SecControlPanel::snapshot() const
{
    bool valid = false;
    // Uses the last valid order, not the current text, and discards buildSnapshot's validity flag.
    return buildSnapshot(controls(), m_validOrder, valid);
}

void SecControlPanel::readState(const IniFile& store, const char* section)
{
    m_updating = true;
    // A stored index outside the list keeps the current selection.
    const auto readIndex = [&](QComboBox* cb, const char* key) {
        const int64_t v = store.readInteger(section, key, cb->currentIndex());
        if (v >= 0 && v < cb->count())
            cb->setCurrentIndex(int(v));
    };
    readIndex(m_cbIgnitionType, "cbIgnitionType");
    m_cbCylinderOrder->setEditText(QString::fromStdString(store.readString(
        section, "cbCylinderOrder", m_cbCylinderOrder->currentText().toStdString())));
    m_seAparkAngle->setValue(int(std::clamp<int64_t>(
        store.readInteger(section, "seAparkAngle", m_seAparkAngle->value()), 0, 90)));
    readIndex(m_cbCh[kListNegative], "cbChNegative");
    readIndex(m_cbCh[kListPositive], "cbChPositive");
    readIndex(m_cbCh[kListTrigger], "cbChTrigger");
    for (int i = 0; i < kMaxCylinders; ++i)
        m_positive[size_t(i)] = store.readBool(section, ("SparkPolar" + std::to_string(i)).c_str(),
                                               m_positive[size_t(i)]);
    // The mode handler does not check m_updating, so a stored mode different from the current one
    // emits modeToggled and changed here.
    const int64_t mode = store.readInteger(section, "ModeMet", m_modes->checkedId());
    if (mode >= 0 && mode <= 2)
        m_modes->button(int(mode))->setChecked(true);
    // The flag is dropped so orderEdited does not return early; it parses the restored order, and
    // update() sets the cylinder maximum.
    m_updating = false;
    // The cylinder's maximum follows the order, so it is read once the order is known.
    orderEdited();
    m_updating = true;
    // Clamped from 1 to the maximum just set, so a stored cylinder beyond the order's length is
    // cut down.
    m_seCylinderTrigger->setValue(int(std::clamp<int64_t>(
        store.readInteger(section, "seCylinderTrigger", m_seCylinderTrigger->value()), 1,
        m_seCylinderTrigger->maximum())));
    m_updating = false;
    update();
    // One changed signal covers all the values read above.
    emit changed();
}

void SecControlPanel::writeState(IniFile& store, const char* section) const
{
    // The keys mirror readState's; ModeMet is the checked button's id, which SecMode follows.
    store.writeInteger(section, "cbIgnitionType", m_cbIgnitionType->currentIndex());
    store.writeString(section, "cbCylinderOrder", m_cbCylinderOrder->currentText().toStdString());
    store.writeInteger(section, "seAparkAngle", m_seAparkAngle->value());
    store.writeInteger(section, "cbChNegative", m_cbCh[kListNegative]->currentIndex());
    store.writeInteger(section, "cbChPositive", m_cbCh[kListPositive]->currentIndex());
    store.writeInteger(section, "cbChTrigger", m_cbCh[kListTrigger]->currentIndex());
    store.writeInteger(section, "seCylinderTrigger", m_seCylinderTrigger->value());
    for (int i = 0; i < kMaxCylinders; ++i)
        store.writeBool(section, ("SparkPolar" + std::to_string(i)).c_str(), m_positive[size_t(i)]);
    store.writeInteger(section, "ModeMet", m_modes->checkedId());
}

} // namespace rizud
