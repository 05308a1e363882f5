/*
 * Holds only string constants. Each is a source text marked with the translation context
 * ChartTools and left untranslated at compile time, so whatever shows one must translate it under
 * the same context for a translation to be found. Item texts sit next to their ...Hint status
 * texts. In item texts an ampersand marks the menu accelerator letter, and a trailing ellipsis
 * goes with items that open a window. Placeholders %1 to %4 take values in number order, in the
 * style of QString::arg, where a % followed by a space or ending the text stays as written.
 */
#pragma once
// Interface texts of the chart tools: the menus of the axis tool and the boxes, and the hints
// shown while a handle or a box is under the mouse or dragged.

#include "base/tr_noop.h"

namespace rizud::tools_text {

// Said after each hint of a command that Ctrl applies to every axis or box of the chart.
inline constexpr const char* AllSuffix = QT_TRANSLATE_NOOP(
    "ChartTools", ". Применить настройку ко всем элементам - выберете пункт меню удерживая Ctrl");

// The axis tool's menu.
inline constexpr const char* AxisGrid = QT_TRANSLATE_NOOP("ChartTools", "&Сетка");
// Each ...Hint next to an item text is that item's status text. The show / hide wording names a
// toggle, so one text serves whether the item is checked or not.
inline constexpr const char* AxisGridHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть сетку");
// The letter after & is the item's accelerator, and the & itself is not shown. Keep the letters of
// items in one menu apart, or the key no longer picks a single item.
inline constexpr const char* AxisLabels = QT_TRANSLATE_NOOP("ChartTools", "&Метки");
inline constexpr const char* AxisLabelsHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть метки оси");
inline constexpr const char* AxisFrame = QT_TRANSLATE_NOOP("ChartTools", "&Рамка");
inline constexpr const char* AxisFrameHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть рамку");
inline constexpr const char* AxisSight = QT_TRANSLATE_NOOP("ChartTools", "&Визир");
inline constexpr const char* AxisSightHint =
    QT_TRANSLATE_NOOP("ChartTools", "Разрешить / запретить использовать визир при масштабировании");
// The icons item switches the axis controls between always shown and hidden automatically, not
// between shown and hidden.
inline constexpr const char* AxisIcons = QT_TRANSLATE_NOOP("ChartTools", "&Значки");
inline constexpr const char* AxisIconsHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показывать постоянно / автоскрывать элементы управления осью");
// AxisCaption and BoxShowCaption have the same source text and context, so they share one
// translation entry. Giving one of them a different wording needs a different text or a
// disambiguation.
inline constexpr const char* AxisCaption = QT_TRANSLATE_NOOP("ChartTools", "Н&азвание");
inline constexpr const char* AxisCaptionHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть название оси и графика");
// Left and right form a pair of placements. Both hints name the screen border, not the chart frame
// that the box anchors below refer to.
inline constexpr const char* AxisLeft = QT_TRANSLATE_NOOP("ChartTools", "Ось с&лева");
inline constexpr const char* AxisLeftHint =
    QT_TRANSLATE_NOOP("ChartTools", "Разместить ось вдоль левой границы экрана");
inline constexpr const char* AxisRight = QT_TRANSLATE_NOOP("ChartTools", "Ось с&права");
inline constexpr const char* AxisRightHint =
    QT_TRANSLATE_NOOP("ChartTools", "Разместить ось вдоль правой границы экрана");
// The signal and marker parameter items toggle the information on the signal as a whole and on the
// signal under the markers.
inline constexpr const char* AxisSignalBox = QT_TRANSLATE_NOOP("ChartTools", "Параметры си&гнала");
inline constexpr const char* AxisSignalBoxHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть информацию об общих параметрах сигнала");
inline constexpr const char* AxisMarkerBox = QT_TRANSLATE_NOOP("ChartTools", "Параметры мар&керов");
inline constexpr const char* AxisMarkerBoxHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Показать / скрыть информацию о параметрах сигнала под маркерами");
// Stretch acts on the chosen axis and squeezes every other visible axis to its minimum. The band
// handle's double click below is named for the same action.
inline constexpr const char* AxisStretch = QT_TRANSLATE_NOOP("ChartTools", "Растянуть &ось");
inline constexpr const char* AxisStretchHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Максимально растянуть выбранную ось и сжать до минимума прочие видимые оси");
inline constexpr const char* AxisLineWidth = QT_TRANSLATE_NOOP("ChartTools", "&Толщина линии");
inline constexpr const char* AxisLineWidthHint =
    QT_TRANSLATE_NOOP("ChartTools", "Выберите толщину линии графика");
// An ellipsis ends the texts of items that open a window, here and in AxisSetup and BoxSetup.
inline constexpr const char* AxisColor = QT_TRANSLATE_NOOP("ChartTools", "&Цвет…");
inline constexpr const char* AxisColorHint =
    QT_TRANSLATE_NOOP("ChartTools", "Выберите цвет оси и графика");
inline constexpr const char* AxisSetup = QT_TRANSLATE_NOOP("ChartTools", "&Настройка…");
inline constexpr const char* AxisSetupHint =
    QT_TRANSLATE_NOOP("ChartTools", "Открыть окно настройки");
// %1 the width in pixels.
inline constexpr const char* AxisWidthItemHint =
    QT_TRANSLATE_NOOP("ChartTools", "Установить толщину линии графика равной %1 px");

// The zero menu.
inline constexpr const char* ZeroShiftResetHint =
    QT_TRANSLATE_NOOP("ChartTools", "Сбросить смещение нуля");
// Only the hints of the two zero-shift items are kept here; their menu texts are not among these
// constants.
inline constexpr const char* ZeroShiftSetHint =
    QT_TRANSLATE_NOOP("ChartTools", "Установить заданное смещение нуля");
// ZeroDriftReset is the only item text of the zero menu kept here, with its accelerator on the
// first letter.
inline constexpr const char* ZeroDriftReset = QT_TRANSLATE_NOOP("ChartTools", "&Сброс");
inline constexpr const char* ZeroDriftResetHint =
    QT_TRANSLATE_NOOP("ChartTools", "Сбросить сдвиг нуля");
// %1 the step, e.g. "+10%".
inline constexpr const char* ZeroDriftHint =
    QT_TRANSLATE_NOOP("ChartTools", "Сдвинуть ноль на %1 относительно размаха оси");

// The axis tool's hints. %1.. are filled with key names, percentages or the drift.
inline constexpr const char* AxisFullHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Развернуть выбранную ось на весь экран или восстановить предыдущий размер оси");
// Full and Minimise both restore the previous size when chosen again, so each hint names both
// directions.
inline constexpr const char* AxisMinimiseHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Свернуть выбранную ось или восстановить предыдущий размер оси");
// The % after the space is literal text, not a placeholder: with 25 put in for %1, the hint ends
// with "25 %". The same holds for AxisCentreHint, AxisZeroShiftHint and AxisScaleHint.
inline constexpr const char* AxisHeightHint =
    QT_TRANSLATE_NOOP("ChartTools", "Относительная высота оси %1 %");
inline constexpr const char* AxisCentreHint =
    QT_TRANSLATE_NOOP("ChartTools", "Относительное положение центра оси %1 %");
inline constexpr const char* AxisZeroShiftHint =
    QT_TRANSLATE_NOOP("ChartTools", "Относительное смещение нуля %1 %");
// The drift is absolute, so %1 carries its own value with no percent sign, unlike the relative
// shift just above.
inline constexpr const char* AxisDriftHint =
    QT_TRANSLATE_NOOP("ChartTools", "Абсолютный сдвиг нуля %1");
inline constexpr const char* AxisScaleHint = QT_TRANSLATE_NOOP("ChartTools", "Масштаб %1 %");
// %1, %2 and %3 are the keys for zooming in, back to 1:1 and out, in the order written in the
// brackets.
inline constexpr const char* AxisScaleHandleHint =
    QT_TRANSLATE_NOOP("ChartTools", "Увеличить / уменьшить масштаб ([+] %1, 1:1 %2, [-] %3)");
// The top and bottom handle hints each take the two keys that move that end of the axis.
inline constexpr const char* AxisTopHandleHint =
    QT_TRANSLATE_NOOP("ChartTools", "Переместить верхнюю позицию оси (%1, %2)");
inline constexpr const char* AxisBottomHandleHint =
    QT_TRANSLATE_NOOP("ChartTools", "Переместить нижнюю позицию оси (%1, %2)");
// Adjacent literals join into one string at compile time and lupdate reads them as one, so a
// single translation covers the whole hint.
inline constexpr const char* AxisBandHandleHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Переместить ось (%1, %2). Растянуть ось - двойной щелчок. Развернуть / "
                  "свернуть ось - щелчок + Shift / Ctrl");
// %1 and %2 are the keys for shifting zero within the axis, and %3 and %4 those for the absolute
// drift. The break between literals does not split any placeholder.
inline constexpr const char* AxisZeroHandleHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Всплывающее меню - щелчок правой кнопкой. Сместить ноль в пределах оси (%1, "
                  "%2). Сдвинуть ноль (%3, %4)");
// The strip hint has no placeholders. It names the right-click menu and Alt with the left or right
// button.
inline constexpr const char* AxisStripHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Всплывающее меню - щелчок правой кнопкой. Увеличить - щелчок левой кнопкой + "
                  "Alt. Уменьшить - щелчок правой кнопкой + Alt");

// The boxes' menu.
inline constexpr const char* BoxShowMax = QT_TRANSLATE_NOOP("ChartTools", "М&аксимум сигнала");
// Box items come in pairs of item text and hint. The first four choose which signal values a box
// shows: maximum, minimum, constant and alternating part.
inline constexpr const char* BoxShowMaxHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть максимальное значение сигнала");
inline constexpr const char* BoxShowMin = QT_TRANSLATE_NOOP("ChartTools", "М&инимум сигнала");
inline constexpr const char* BoxShowMinHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть минимальное значение сигнала");
inline constexpr const char* BoxShowConst =
    QT_TRANSLATE_NOOP("ChartTools", "П&остоянная составляющая");
inline constexpr const char* BoxShowConstHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть значение постоянной составляющей сигнала");
inline constexpr const char* BoxShowVaria =
    QT_TRANSLATE_NOOP("ChartTools", "П&еременная составляющая");
inline constexpr const char* BoxShowVariaHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть значение переменной составляющей сигнала");
// The accelerators 1 and 2 match the marker numbers. The digit inside the hint is plain text, not
// a placeholder.
inline constexpr const char* BoxShowM1 =
    QT_TRANSLATE_NOOP("ChartTools", "Амплитуда под маркером &1");
inline constexpr const char* BoxShowM1Hint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть значение амплитуды сигнала под маркером 1");
inline constexpr const char* BoxShowM2 =
    QT_TRANSLATE_NOOP("ChartTools", "Амплитуда под маркером &2");
inline constexpr const char* BoxShowM2Hint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть значение амплитуды сигнала под маркером 2");
inline constexpr const char* BoxShowM1M2 = QT_TRANSLATE_NOOP("ChartTools", "&Разность амплитуд");
inline constexpr const char* BoxShowM1M2Hint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть разность амплитуд сигнала под маркерами");
// Number and caption toggle the axis's ordinal number and its caption text inside a box.
inline constexpr const char* BoxShowNumber = QT_TRANSLATE_NOOP("ChartTools", "Н&омер");
inline constexpr const char* BoxShowNumberHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть порядковый номер оси");
inline constexpr const char* BoxShowCaption = QT_TRANSLATE_NOOP("ChartTools", "Н&азвание");
inline constexpr const char* BoxShowCaptionHint =
    QT_TRANSLATE_NOOP("ChartTools", "Показать / скрыть текст названия оси");
// Horizontal and vertical set the text direction and work as a pair.
inline constexpr const char* BoxHorizontal = QT_TRANSLATE_NOOP("ChartTools", "&Горизонтально");
inline constexpr const char* BoxHorizontalHint =
    QT_TRANSLATE_NOOP("ChartTools", "Установить горизонтальное направление текста");
inline constexpr const char* BoxVertical = QT_TRANSLATE_NOOP("ChartTools", "Вер&тикально");
inline constexpr const char* BoxVerticalHint =
    QT_TRANSLATE_NOOP("ChartTools", "Установить вертикальное направление текста");
// The lock items forbid or allow moving and resizing separately, so each hint names both states.
inline constexpr const char* BoxLockMove =
    QT_TRANSLATE_NOOP("ChartTools", "Зафиксировать &положение");
inline constexpr const char* BoxLockMoveHint =
    QT_TRANSLATE_NOOP("ChartTools", "Запретить / разрешить перемещать блок");
inline constexpr const char* BoxLockSize = QT_TRANSLATE_NOOP("ChartTools", "Зафиксировать ра&змер");
inline constexpr const char* BoxLockSizeHint =
    QT_TRANSLATE_NOOP("ChartTools", "Запретить / разрешить изменять размеры блока");
inline constexpr const char* BoxHide = QT_TRANSLATE_NOOP("ChartTools", "&Скрыть блок");
inline constexpr const char* BoxHideHint =
    QT_TRANSLATE_NOOP("ChartTools", "Скрыть соответствующий блок");
inline constexpr const char* BoxAnchor = QT_TRANSLATE_NOOP("ChartTools", "При&вязать блок");
// The anchor item leads to the choices below: automatic, or one of four frame edges whose distance
// the box keeps when the screen is resized.
inline constexpr const char* BoxAnchorHint =
    QT_TRANSLATE_NOOP("ChartTools", "Выберете параметры привязки блока (сохранение расстояния к "
                                    "выбранному краю рамки при изменении размеров экрана)");
inline constexpr const char* BoxAnchorAuto = QT_TRANSLATE_NOOP("ChartTools", "&Автоматически");
inline constexpr const char* BoxAnchorAutoHint =
    QT_TRANSLATE_NOOP("ChartTools", "Автоматически определить край раки");
inline constexpr const char* BoxAnchorLeft = QT_TRANSLATE_NOOP("ChartTools", "К &левому краю");
inline constexpr const char* BoxAnchorLeftHint =
    QT_TRANSLATE_NOOP("ChartTools", "Привязать блок к левому краю рамки");
inline constexpr const char* BoxAnchorTop = QT_TRANSLATE_NOOP("ChartTools", "К &верхнему краю");
inline constexpr const char* BoxAnchorTopHint =
    QT_TRANSLATE_NOOP("ChartTools", "Привязать блок к верхнему краю рамки");
inline constexpr const char* BoxAnchorRight = QT_TRANSLATE_NOOP("ChartTools", "К &правому краю");
inline constexpr const char* BoxAnchorRightHint =
    QT_TRANSLATE_NOOP("ChartTools", "Привязать блок к правому краю рамки");
inline constexpr const char* BoxAnchorBottom = QT_TRANSLATE_NOOP("ChartTools", "К &нижнему краю");
inline constexpr const char* BoxAnchorBottomHint =
    QT_TRANSLATE_NOOP("ChartTools", "Привязать блок к нижнему краю рамки");
// Snap targets differ in scope: the adjacent box applies only while moving or resizing, and the
// linked axis moves the box along with the axis.
inline constexpr const char* BoxSnap = QT_TRANSLATE_NOOP("ChartTools", "При&клеивать блок");
inline constexpr const char* BoxSnapHint =
    QT_TRANSLATE_NOOP("ChartTools", "Выберете параметры приклеивания блока");
inline constexpr const char* BoxSnapBounds = QT_TRANSLATE_NOOP("ChartTools", "К границам &экрана");
inline constexpr const char* BoxSnapBoundsHint =
    QT_TRANSLATE_NOOP("ChartTools", "Приклеивать блок к границам экрана");
inline constexpr const char* BoxSnapFrame = QT_TRANSLATE_NOOP("ChartTools", "К границам &рамки");
inline constexpr const char* BoxSnapFrameHint =
    QT_TRANSLATE_NOOP("ChartTools", "Приклеивать блок к границам рамки");
inline constexpr const char* BoxSnapBox = QT_TRANSLATE_NOOP("ChartTools", "К смежному &блоку");
inline constexpr const char* BoxSnapBoxHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Приклеивать блок к смежному блоку (только при перемещении и смене размеров)");
inline constexpr const char* BoxSnapAxis = QT_TRANSLATE_NOOP("ChartTools", "К связанной &оси");
inline constexpr const char* BoxSnapAxisHint = QT_TRANSLATE_NOOP(
    "ChartTools", "Приклеивать блок к связанной оси (автоперемещении блока при перемещении оси)");
inline constexpr const char* BoxSetup = QT_TRANSLATE_NOOP("ChartTools", "&Настройка блока…");
inline constexpr const char* BoxSetupHint =
    QT_TRANSLATE_NOOP("ChartTools", "Открыть окно настройки блока");

// The boxes' hints.
inline constexpr const char* AxisBoxHint = QT_TRANSLATE_NOOP(
    "ChartTools",
    "Всплывающее меню - щелчок правой кнопкой. Переместить / изменить размер - "
    "щелчок левой кнопкой / над кромкой и не отпуская левою кнопку передвигайте мышь");
// %1 and %2 in pixels.
inline constexpr const char* BoxMoveHint =
    QT_TRANSLATE_NOOP("ChartTools", "Горизонтальная позиция %1 px, вертикальная позиция %2 px");
// Both values are in pixels, %1 the width and %2 the height, in the same order as BoxMoveHint's
// horizontal then vertical position.
inline constexpr const char* BoxSizeHint =
    QT_TRANSLATE_NOOP("ChartTools", "Ширина %1 px, высота %2 px");

// The selection tool's hints; the two keys follow in brackets.
inline constexpr const char* SelectionLeftHint =
    QT_TRANSLATE_NOOP("ChartTools", "Переместить левую границу выделенной области");
// The two selection hints carry no placeholders, so any key names have to be added after the text.
inline constexpr const char* SelectionRightHint =
    QT_TRANSLATE_NOOP("ChartTools", "Переместить правую границу выделенной области");

} // namespace rizud::tools_text
