/*
 * Holds the user-facing texts of the ruler, its marker box and their popup menu as constexpr UTF-8
 * C strings. Each one is wrapped in QT_TRANSLATE_NOOP under the context "Ruler", so translation
 * tools collect it while its value stays the source text. Callers turn them into QStrings with
 * QString::fromUtf8. In captions, "&" marks the mnemonic letter.
 */
#pragma once
// Interface texts of the ruler, its marker box and their menu.

#include "base/tr_noop.h"

namespace rizud::ruler_text {

// Set as the ruler's hint in TRulerToolEx's constructor. Its mention of Ctrl during horizontal
// resizing matches takeDrag, which continues the scale while Ctrl is held.
inline constexpr const char* RulerHint = QT_TRANSLATE_NOOP(
    "Ruler", "Всплывающее меню - щелчок правой кнопкой. Продолжить шкалу - удерживайте нажатой "
             "клавишу Ctrl при изменении горизонтального размера");
// Set as the marker box's hint in TRulerMarkerBox's constructor.
inline constexpr const char* MarkerBoxHint = QT_TRANSLATE_NOOP(
    "Ruler", "Всплывающее меню - щелчок правой кнопкой. Переместить / изменить размер - щелчок "
             "левой кнопкой / над кромкой и не отпуская левою кнопку передвигайте мышь");

// The menu, in its order.
inline constexpr const char* Horizontal = QT_TRANSLATE_NOOP("Ruler", "&Горизонтально");
// Every caption has a matching hint, which the menu uses as both status tip and tooltip.
inline constexpr const char* HorizontalHint = QT_TRANSLATE_NOOP(
    "Ruler", "Установить горизонтальную ориентации элементов блока (слева направо)");
inline constexpr const char* Vertical = QT_TRANSLATE_NOOP("Ruler", "Вер&тикально");
inline constexpr const char* VerticalHint =
    QT_TRANSLATE_NOOP("Ruler", "Установить вертикальную ориентации элементов блока (сверху вниз)");
inline constexpr const char* ShowMarkers = QT_TRANSLATE_NOOP("Ruler", "Положение &маркеров");
inline constexpr const char* ShowMarkersHint = QT_TRANSLATE_NOOP(
    "Ruler", "Показать / скрыть информацию о положении маркеров в координатах линейки");
// This item and the valve item below are shown only for TRulerVtToolEx rulers.
inline constexpr const char* ShowDeadPoints = QT_TRANSLATE_NOOP("Ruler", "Разметка мертвых то&чек");
inline constexpr const char* ShowDeadPointsHint =
    QT_TRANSLATE_NOOP("Ruler", "Показать / скрыть разметку мертвых точек");
inline constexpr const char* ShowValves = QT_TRANSLATE_NOOP("Ruler", "Разметка &фаз");
inline constexpr const char* ShowValvesHint =
    QT_TRANSLATE_NOOP("Ruler", "Показать / скрыть разметку фаз газораспределения");
inline constexpr const char* LockMove = QT_TRANSLATE_NOOP("Ruler", "Зафиксировать &положение");
inline constexpr const char* LockMoveHint =
    QT_TRANSLATE_NOOP("Ruler", "Запретить / разрешить перемещать блок");
inline constexpr const char* LockSize = QT_TRANSLATE_NOOP("Ruler", "Зафиксировать ра&змер");
inline constexpr const char* LockSizeHint =
    QT_TRANSLATE_NOOP("Ruler", "Запретить / разрешить изменять размеры блока");
// Captions item 8, which hides either the ruler or its marker box, depending on where the menu was
// opened.
inline constexpr const char* Hide = QT_TRANSLATE_NOOP("Ruler", "&Скрыть блок");
inline constexpr const char* HideHint = QT_TRANSLATE_NOOP("Ruler", "Скрыть соответствующий блок");
// The anchor sub-menu is the box menu's (tools_text::BoxAnchor...).
inline constexpr const char* Snap = QT_TRANSLATE_NOOP("Ruler", "При&клеивать блок");
inline constexpr const char* SnapHint =
    QT_TRANSLATE_NOOP("Ruler", "Выберете параметры приклеивания блока");
// Sub-items 0..2 of the snap sub-menu; the ruler one is shown only for the marker box.
inline constexpr const char* SnapBounds = QT_TRANSLATE_NOOP("Ruler", "К границам &экрана");
inline constexpr const char* SnapBoundsHint =
    QT_TRANSLATE_NOOP("Ruler", "Приклеивать блок к границам экрана");
inline constexpr const char* SnapFrame = QT_TRANSLATE_NOOP("Ruler", "К границам &рамки");
inline constexpr const char* SnapFrameHint =
    QT_TRANSLATE_NOOP("Ruler", "Приклеивать блок к границам рамки");
inline constexpr const char* SnapRuler = QT_TRANSLATE_NOOP("Ruler", "К &линейке");
inline constexpr const char* SnapRulerHint =
    QT_TRANSLATE_NOOP("Ruler", "Приклеивать блок к линейке");
// Shown only for a ruler, and only when OnRulerSetup is set.
inline constexpr const char* Setup = QT_TRANSLATE_NOOP("Ruler", "&Настройка линейки…");
inline constexpr const char* SetupHint =
    QT_TRANSLATE_NOOP("Ruler", "Открыть окно настройки параметров линейки…");

} // namespace rizud::ruler_text
