/*
 * Drives the main window end to end, with its device hooks, message sink and prompt service
 * swapped for recorders. The tests cover start-up with no instrument and with command-line files
 * that fail, and the data folders and stored settings it reads and writes back. They also cover
 * window events, menus and the hint pane, how keys and copy commands reach the active panel, and
 * damaged settings or an unwritable program folder. Each test starts with
 * test::freshProgramFolder, so no settings or files pass from one test to another.
 */
#include "app/hint_pane.h"
#include "app/main_window.h"
#include "base/cp1251.h"
#include "base/ini_file.h"
#include "gui_test_env.h"
#include "osc/osc_document.h"
#include "osc/osc_panel.h"
#include "shell/prompt_service.h"
#include "shell/shell_panel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTest>

#include <fstream>
#include <optional>

namespace rizud {
namespace {

// Captions and texts the window passes to its message sink, in arrival order; entry i of both
// lists belongs to the same message.
struct Messages {
    QStringList captions;
    QStringList texts;
};

// The record is captured by reference, so it must outlive every message the window can still send.
void watch(TfmMain& window, Messages& messages)
{
    window.setMessageSink([&messages](const QString& caption, const QString& text) {
        messages.captions.append(caption);
        messages.texts.append(text);
    });
}

// The panel's boxes (reading a data file) go through the prompt service.
class PanelPrompts : public PromptService {
public:
    // While it is alive, the panel's error boxes and open-file dialogs are recorded here instead
    // of shown; the destructor clears the registration again.
    PanelPrompts() { setPrompts(this); }
    ~PanelPrompts() override { setPrompts(nullptr); }
    void showError(QWidget*, const QString& caption, const QString& text) override
    {
        captions << caption;
        texts << text;
    }
    // Records the folder the dialog would start in and returns an empty name, so no file is
    // chosen.
    QString openFileName(QWidget*, const QString& folder, const QString&) override
    {
        openFolders << folder;
        return {};
    }
    QStringList captions;
    QStringList texts;
    QStringList openFolders;
};

// Writes the bytes unchanged in binary mode, creating or truncating the file; an empty string
// gives an empty file.
void writeFile(const QString& name, const std::string& bytes)
{
    std::ofstream(name.toStdString(), std::ios::binary) << bytes;
}

TEST(MainWindow, StartsReportsMissingDeviceOnceAndWritesSettingsOnClose)
{
    const QString home = test::freshProgramFolder("main_start");
    Messages messages;
    PanelPrompts panelPrompts;
    int opens = 0;
    int frameWidth = 0;
    {
        // The command line carries -DEBUG and a file that does not exist. The scope ends the
        // window before the settings file is read back below.
        TfmMain window({QStringLiteral("-DEBUG"), home + QStringLiteral("missing.qx")});
        watch(window, messages);
        // Only the first hook is set: it counts open attempts and reports failure each time, so
        // the window starts without an instrument.
        window.setDeviceHooks({[&](std::string&) {
                                   ++opens;
                                   return false;
                               },
                               {},
                               {},
                               {}});
        window.show();
        EXPECT_TRUE(window.started());
        // The file given failed: the caption names no file, as after a failed File > Open.
        EXPECT_EQ(window.windowTitle(), QStringLiteral("DU Dod Aduzi - Безымянный"));
        EXPECT_TRUE(window.oscDock()->isVisible());
        EXPECT_EQ(window.oscDock()->widget(), window.oscPanel());
        EXPECT_FALSE(window.oscDock()->features() & QDockWidget::DockWidgetClosable);
        EXPECT_TRUE(window.secDock()->isHidden());
        EXPECT_FALSE(window.menu().miSecondary->isChecked());

        // The failed command-line file has its box at once; the device message comes 100 ms on.
        EXPECT_EQ(panelPrompts.captions, QStringList{QStringLiteral("Ошибка чтения")});
        EXPECT_TRUE(messages.captions.isEmpty());
        // Waits up to 2 s for the delayed device message, then 150 ms more, so that a second
        // message or open attempt would be counted before the checks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.captions.isEmpty(); }, 2000));
        QTest::qWait(150);
        EXPECT_EQ(opens, 1);
        EXPECT_EQ(messages.captions, QStringList{QStringLiteral("Инициализация")});
        EXPECT_TRUE(messages.texts.value(0).contains(
            QStringLiteral("\r\nВозможно, устройство не подключено")));
        EXPECT_FALSE(window.deviceOpen());
        // The device never opened, so calibration uses its defaults.
        EXPECT_TRUE(window.calibrationDefaultsUsed());

        frameWidth = window.frameGeometry().width();
        EXPECT_GE(frameWidth, 800);
        // Exit must hide the window; the settings below are read only after the window is
        // destroyed at the end of the scope.
        window.menu().miExit->trigger(); // Exit closes the window
        EXPECT_FALSE(window.isVisible());
    }
    IniFile ini((home + QStringLiteral("RiZud.ini")).toStdString());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("Main", "MessageNoInit", ""), "1");
    EXPECT_EQ(ini.readString("Main", "ReadDataFileMode.rmAxisSecPrm", ""), "0");
    // The default axis-position folder is Options/AxisPos below the program folder, stored with a
    // trailing slash.
    EXPECT_EQ(ini.readString("Main", "LoadAxisPosDir", ""),
              (home + QStringLiteral("Options/AxisPos/")).toStdString());
    // The stored width equals the frame width measured before exit, so it is the frame that is
    // stored, not the client area.
    EXPECT_EQ(ini.readInteger("Form", "fmMain.Width", 0), frameWidth);
    EXPECT_EQ(ini.readString("Form", "fmMain.State", ""), "0");
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("Desktop.cfg")));
}

TEST(MainWindow, CommandLineFilesThatFailShowTheirBoxAndTheOthersStillOpen)
{
    // Started from the file manager there is no terminal: each failure has the box of
    // File > Open, with its cause, and every other argument is still taken (last first).
    const QString home = test::freshProgramFolder("main_command_line");
    // The boxes are expected missing.qx first and empty.qx second, because the arguments are taken
    // last first; --simulate sits between them.
    writeFile(home + QStringLiteral("empty.qx"), "");
    PanelPrompts panelPrompts;
    TfmMain window({home + QStringLiteral("empty.qx"), QStringLiteral("--simulate"),
                    home + QStringLiteral("missing.qx")});
    window.setDeviceHooks({[](std::string&) { return false; }, {}, {}, {}});
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    // ASSERT because texts[0] and texts[1] are indexed below: exactly two boxes, both with the
    // read-error caption.
    ASSERT_EQ(panelPrompts.captions,
              (QStringList{QStringLiteral("Ошибка чтения"), QStringLiteral("Ошибка чтения")}));
    EXPECT_TRUE(panelPrompts.texts[0].contains(home + QStringLiteral("missing.qx")));
    EXPECT_TRUE(panelPrompts.texts[0].endsWith(QStringLiteral("\r\nПричина: файл не найден.")))
        << panelPrompts.texts[0].toStdString();
    EXPECT_TRUE(panelPrompts.texts[1].contains(home + QStringLiteral("empty.qx")));
    EXPECT_TRUE(panelPrompts.texts[1].endsWith(QStringLiteral("\r\nПричина: файл пуст.")));
    // Every file failed, so the title keeps the untitled caption.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DU Dod Aduzi - Безымянный"));
    window.close();
}

TEST(MainWindow, DataDialogsStartInTheDataFolderMadeAtStartUp)
{
    // A stored folder that is gone falls back to the default data folder, which start-up
    // makes; one that exists is kept. Both are written back on exit.
    const QString home = test::freshProgramFolder("main_data_folder");
    // The stored save folder exists and the stored open folder does not: the first is kept, the
    // second is replaced by Data/ below the program folder.
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("saves")));
    writeFile(home + QStringLiteral("RiZud.ini"),
              "[Osc]\nOpenDataFileDir=/gone/data/\nSaveDataFileDir=" +
                  (home + QStringLiteral("saves")).toStdString() + "\n");
    PanelPrompts panelPrompts;
    {
        TfmMain window;
        window.setMessageSink([](const QString&, const QString&) {});
        window.setDeviceHooks({[](std::string&) { return false; }, {}, {}, {}});
        window.show();
        EXPECT_TRUE(QFileInfo(home + QStringLiteral("Data")).isDir());
        // File > Open reaches PanelPrompts::openFileName, which records the start folder and
        // chooses nothing.
        window.menu().miFileOpen->trigger();
        EXPECT_EQ(panelPrompts.openFolders, QStringList{home + QStringLiteral("Data/")});
        EXPECT_EQ(window.oscPanel()->document()->saveFolder(), home + QStringLiteral("saves/"));
        window.close();
    }
    IniFile ini((home + QStringLiteral("RiZud.ini")).toStdString());
    ASSERT_TRUE(ini.load());
    EXPECT_EQ(ini.readString("Osc", "OpenDataFileDir", ""),
              (home + QStringLiteral("Data/")).toStdString());
    EXPECT_EQ(ini.readString("Osc", "SaveDataFileDir", ""),
              (home + QStringLiteral("saves/")).toStdString());
}

TEST(MainWindow, StoredSettingsAreUsedAndNoInitMessageCanBeOff)
{
    const QString home = test::freshProgramFolder("main_settings");
    const QString recent = home + QStringLiteral("Запись.qx");
    writeFile(recent, "x");
    // Converted from UTF-8 by utf8ToCp1251. The file turns the no-init message off and the hint
    // on, clears the read-parameter bit, and lists one file that exists and one that does not.
    writeFile(home + QStringLiteral("RiZud.ini"),
              utf8ToCp1251("[Main]\nMessageNoInit=0\nShowHint=1\nReadDataFileMode.rmReadPrm=0\n"
                           "FileListCount=2\nFileList0=" +
                           recent.toStdString() + "\nFileList1=/gone/file.qx\n"));
    Messages messages;
    PanelPrompts panelPrompts;
    TfmMain window;
    watch(window, messages);
    // No instrument; the calibration step is the last the start-up timer takes.
    int calibrationReads = 0;
    // The calibration read counts calls and succeeds; waiting below for exactly one read marks the
    // end of the start-up timer's steps.
    window.setDeviceHooks({[](std::string&) { return false; },
                           [&] {
                               ++calibrationReads;
                               return true;
                           },
                           {},
                           {}});
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calibrationReads == 1; }, 5000));
    // MessageNoInit=0 keeps the missing-device message away.
    EXPECT_TRUE(messages.captions.isEmpty());
    EXPECT_FALSE(window.messageNoInit());
    EXPECT_TRUE(window.showHint());
    // With the stored mode, exactly the rmAxisAddPrm and rmOscRuler bits are left set.
    EXPECT_EQ(window.readDataFileMode(),
              readDataFileBit(rmAxisAddPrm) | readDataFileBit(rmOscRuler));
    // Only the existing file is listed. It is no data file: reported and dropped.
    QAction* first = window.menu().miRecent[0];
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(window.menu().miRecent[1]->isVisible());
    // The file holds the single byte "x" and is not a data file: opening it gives one read-error
    // box, keeps the untitled caption and hides the entry.
    first->trigger();
    EXPECT_EQ(panelPrompts.captions, QStringList{QStringLiteral("Ошибка чтения")});
    EXPECT_EQ(window.windowTitle(), QStringLiteral("DU Dod Aduzi - Безымянный"));
    EXPECT_FALSE(first->isVisible());
    window.close();
}

TEST(MainWindow, WindowEventsMenusAndHintPane)
{
    test::freshProgramFolder("main_events");
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();

    // NotifyAllWindows broadcasts the acquisition state: while acquisition runs every Tools item
    // is off, and stopping it turns all of them back on.
    NotifyAllWindows(WindowEvent::AcquisitionStarted);
    for (QAction* a : window.menu().toolsItems())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    NotifyAllWindows(WindowEvent::AcquisitionStopped);
    for (QAction* a : window.menu().toolsItems())
        EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();

    // The Secondary item and the secondary dock follow each other both ways: the item opens the
    // dock, and closing the dock unchecks the item.
    window.menu().miSecondary->trigger();
    EXPECT_FALSE(window.secDock()->isHidden());
    EXPECT_TRUE(window.menu().miSecondary->isChecked());
    window.secDock()->close();
    EXPECT_FALSE(window.menu().miSecondary->isChecked());

    // A CR LF in a status tip becomes ". ", so the pane shows a single line.
    QStatusTipEvent tip(QStringLiteral("Первая строка\r\nвторая"));
    QApplication::sendEvent(&window, &tip);
    EXPECT_EQ(window.hintPane()->text(), QStringLiteral("Первая строка. вторая"));
    // A control's hint while the pointer is over it.
    QWidget control(window.oscPanel());
    control.setToolTip(QStringLiteral("Пуск\r\nЗапуск регистрации"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&control, &enter);
    EXPECT_EQ(window.hintPane()->text(), QStringLiteral("Пуск. Запуск регистрации"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&control, &leave);
    EXPECT_EQ(window.hintPane()->text(), QString());

    // At the smallest window a long hint ends in an ellipsis inside the pane, whole in its
    // tooltip, and does not hold the window wider.
    window.resize(window.minimumSize());
    // Six copies make a hint far wider than the smallest window.
    const QString longHint =
        QStringLiteral("Всплывающее меню - щелчок правой кнопкой. ").repeated(6);
    QStatusTipEvent wide(longHint);
    QApplication::sendEvent(&window, &wide);
    // Lets the posted layout events run before any widths are compared.
    QApplication::processEvents();
    HintPane* pane = window.hintPane();
    // The window may grow no wider than its minimum width or 640 px, whichever is larger.
    EXPECT_LE(window.width(), std::max(window.minimumSize().width(), 640));
    // U+2026 is the horizontal ellipsis character.
    EXPECT_TRUE(pane->text().endsWith(QChar(0x2026))) << pane->text().toStdString();
    EXPECT_LE(pane->fontMetrics().horizontalAdvance(pane->text()), pane->contentsRect().width());
    EXPECT_EQ(pane->toolTip(), longHint);
    // A short hint fits, so it is shown whole and the pane's tooltip is cleared.
    QStatusTipEvent shortTip(QStringLiteral("Пуск"));
    QApplication::sendEvent(&window, &shortTip);
    EXPECT_EQ(pane->text(), QStringLiteral("Пуск"));
    EXPECT_EQ(pane->toolTip(), QString());

    // Nothing selected anywhere yet: the copy items are off when Edit opens.
    emit window.menu().miEdit->aboutToShow();
    EXPECT_FALSE(window.menu().miCopy[0]->isEnabled());
    window.close();
}

// Analysis panel that counts the keys passed to panelKeyDown, always reports a selection and
// records the last copy format; StrongFocus lets setFocus give it the focus.
struct FakeAnalysisPanel : QWidget, ShellPanel {
    explicit FakeAnalysisPanel(QWidget* parent) : QWidget(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    bool panelKeyDown(QKeyEvent*) override
    {
        ++keys;
        return true;
    }
    bool hasSelection() const override { return true; }
    void copySelection(CopyFormat format) override { copied = format; }
    int keys = 0;
    // Empty until copySelection is called.
    std::optional<CopyFormat> copied;
};

TEST(MainWindow, KeysAndCopyCommandsGoToTheActivePanel)
{
    test::freshProgramFolder("main_active_panel");
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    FakeAnalysisPanel* sec = nullptr;
    // The window builds its secondary panel through this factory; the ASSERT after the menu opens
    // the dock shows it has been called by then.
    window.setSecondaryPanelFactory([&](QWidget* parent) {
        sec = new FakeAnalysisPanel(parent);
        return sec;
    });
    window.show();
    window.activateWindow();
    // Focus and key delivery below need the window to be active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.menu().miSecondary->trigger();
    ASSERT_NE(sec, nullptr);
    EXPECT_EQ(window.secDock()->widget(), sec);

    sec->setFocus();
    QTest::keyClick(sec, Qt::Key_Right);
    EXPECT_EQ(sec->keys, 1);
    emit window.menu().miEdit->aboutToShow();
    // Enabled because the focused panel reports a selection; triggering it passes CopyFormat::Text
    // to that panel.
    EXPECT_TRUE(window.menu().miCopy[2]->isEnabled());
    window.menu().miCopy[2]->trigger();
    EXPECT_TRUE(sec->copied == CopyFormat::Text);

    // With the focus in the oscilloscope panel the analysis panel no longer sees keys.
    window.oscPanel()->setFocusPolicy(Qt::StrongFocus);
    window.oscPanel()->setFocus();
    QTest::keyClick(window.oscPanel(), Qt::Key_Right);
    EXPECT_EQ(sec->keys, 1);
    emit window.menu().miEdit->aboutToShow();
    // Off again once the focus has moved away, although the analysis panel still reports a
    // selection.
    EXPECT_FALSE(window.menu().miCopy[2]->isEnabled());

    // A disabled active panel gets no keys.
    sec->setFocus();
    // The panel keeps the focus but is disabled; the key is sent to the window, and the count must
    // stay 1.
    sec->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_Left);
    EXPECT_EQ(sec->keys, 1);
    window.close();
}

TEST(MainWindow, BadSettingsFileAndUnwritableFolderNeverCrash)
{
    const QString home = test::freshProgramFolder("main_bad");
    // Bytes that are not text, a line without '=', an unclosed section, an empty key, empty and
    // non-numeric values, and a folder that does not exist.
    std::string garbage = "\xff\xfe garbage without equals\n[Main\n=novalue\n[Main]\n"
                          "ShowHint=maybe\nMessageNoInit=\nFileListCount=zzz\n"
                          "LoadAxisPosDir=/no/such/folder/\nReadDataFileMode.rmReadPrm=7x\n";
    // A 2 MiB value tests a single very long line.
    garbage += "Huge=" + std::string(2 * 1024 * 1024, 'A') + "\n";
    writeFile(home + QStringLiteral("RiZud.ini"), garbage);
    {
        TfmMain window;
        window.setMessageSink([](const QString&, const QString&) {});
        window.show();
        // Values that do not parse give the defaults: no hint, the no-init message on, and no
        // recent files.
        EXPECT_FALSE(window.showHint());
        EXPECT_TRUE(window.messageNoInit());
        EXPECT_FALSE(window.menu().miRecent[0]->isVisible());
        window.close();
    }
    IniFile ini((home + QStringLiteral("RiZud.ini")).toStdString());
    ASSERT_TRUE(ini.load());
    // The nonexistent axis-position folder is replaced by the default when the settings are
    // written back.
    EXPECT_EQ(ini.readString("Main", "LoadAxisPosDir", ""),
              (home + QStringLiteral("Options/AxisPos/")).toStdString());

    // A program folder below /proc cannot be created or written; start-up must still finish and
    // the window must still close.
    qputenv("RIZUD_HOME", "/proc/rizud-unwritable");
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    EXPECT_TRUE(window.started());
    window.close();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace rizud
