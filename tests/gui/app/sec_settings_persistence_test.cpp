// The analysis settings of section "Sec" live from the program's start, with or without the
// analysis window: read on start, written on close, kept as stored, defaults for damage.

#include "app/main_window.h"
#include "base/cp1251.h"
#include "base/ini_file.h"
#include "gui_test_env.h"
#include "sec/sec_settings_keeper.h"
#include "shell/prompt_service.h"

#include <gtest/gtest.h>

#include <QDockWidget>

#include <fstream>

namespace rizud {
namespace {

void writeIni(const QString& home, const std::string& text)
{
    std::ofstream((home + QStringLiteral("RiZud.ini")).toStdString(), std::ios::binary)
        << utf8ToCp1251(text);
}

// Starts the program on home, lets check see the settings and closes it again.
template <class F> void runProgram(F&& check)
{
    TfmMain window;
    window.setMessageSink([](const QString&, const QString&) {});
    window.show();
    check(window);
    window.close();
}

IniFile storedIni(const QString& home)
{
    IniFile ini((home + QStringLiteral("RiZud.ini")).toStdString());
    EXPECT_TRUE(ini.load());
    return ini;
}

TEST(SecSettingsPersistence, SurviveARestartWithoutTheWindowAndAreNotClamped)
{
    const QString home = test::freshProgramFolder("sec_settings_restart");
    // Outside the options dialog's ranges: used as stored.
    writeIni(home, "[Sec]\nSparkAmpMin=0.05\nSparkAmpMax=60000\nTimeAbsence=99\nLockDraw=1\n"
                   "ViewMode=2\n");
    runProgram([](TfmMain& window) {
        EXPECT_TRUE(window.secDock()->isHidden());
        const SecSettings& s = window.secSettings().settings();
        EXPECT_DOUBLE_EQ(s.sparkAmpMin, 0.05);
        EXPECT_DOUBLE_EQ(s.sparkAmpMax, 60000);
        EXPECT_EQ(s.timeAbsence, 99);
        EXPECT_TRUE(s.lockDraw);
        SecSettings changed = s;
        changed.burnAmpMax = 0.75;
        changed.cyclContiguous = true;
        window.secSettings().setSettings(changed);
    });
    const IniFile ini = storedIni(home);
    EXPECT_DOUBLE_EQ(ini.readFloat("Sec", "BurnAmpMax", 0), 0.75);
    EXPECT_EQ(ini.readInteger("Sec", "TimeAbsence", 0), 99);
    // The window's own keys stay as they were while the window was never made.
    EXPECT_EQ(ini.readInteger("Sec", "ViewMode", 0), 2);
    runProgram([](TfmMain& window) {
        const SecSettings& s = window.secSettings().settings();
        EXPECT_DOUBLE_EQ(s.burnAmpMax, 0.75);
        EXPECT_TRUE(s.cyclContiguous);
        EXPECT_DOUBLE_EQ(s.sparkAmpMin, 0.05);
    });
}

TEST(SecSettingsPersistence, ADamagedSectionLoadsTheDefaults)
{
    const QString home = test::freshProgramFolder("sec_settings_damaged");
    writeIni(home, "[Sec]\nSparkAmpMin=nan\nSparkAmpMax=12,5,7\nBurnAmpMin=1e999\n"
                   "TimePresence=abc\nCyclContiguous=\n[Sec\nLockDraw=2x\n");
    runProgram([](TfmMain& window) {
        const SecSettings& s = window.secSettings().settings();
        const SecSettings def;
        EXPECT_DOUBLE_EQ(s.sparkAmpMin, def.sparkAmpMin);
        EXPECT_DOUBLE_EQ(s.sparkAmpMax, def.sparkAmpMax);
        EXPECT_DOUBLE_EQ(s.burnAmpMin, def.burnAmpMin);
        EXPECT_EQ(s.timePresence, def.timePresence);
        EXPECT_EQ(s.cyclContiguous, def.cyclContiguous);
        EXPECT_EQ(s.lockDraw, def.lockDraw);
    });
    // Written back whole and readable.
    const IniFile ini = storedIni(home);
    EXPECT_DOUBLE_EQ(ini.readFloat("Sec", "SparkAmpMin", 0), SecSettings().sparkAmpMin);
}

// Tools ▸ save settings writes them with the workspace; loading a workspace reads them.
class WorkspacePrompts : public PromptService {
public:
    WorkspacePrompts() { setPrompts(this); }
    ~WorkspacePrompts() override { setPrompts(nullptr); }
    void showError(QWidget*, const QString&, const QString&) override {}
    QString openFileName(QWidget*, const QString&, const QString&) override { return file; }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return file;
    }
    QString file;
};

TEST(SecSettingsPersistence, TravelWithAWorkspace)
{
    const QString home = test::freshProgramFolder("sec_settings_workspace");
    WorkspacePrompts prompts;
    prompts.file = home + QStringLiteral("Зажигание.ini");
    runProgram([](TfmMain& window) {
        SecSettings s;
        s.sparkAmpMin = 4;
        s.timePresence = 7;
        window.secSettings().setSettings(s);
        window.menu().miSaveOptions->trigger();
        window.secSettings().setSettings(SecSettings());
        window.menu().miLoadWorkSpace->trigger();
        EXPECT_DOUBLE_EQ(window.secSettings().settings().sparkAmpMin, 4);
        EXPECT_EQ(window.secSettings().settings().timePresence, 7);
    });
}

} // namespace
} // namespace rizud
