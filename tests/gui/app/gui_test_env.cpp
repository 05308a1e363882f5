#include "gui_test_env.h"

#include "app/app_fonts.h"
#include "app/app_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include <cstdlib>
#include <memory>

namespace rizud::test {
namespace {

QString tempRoot()
{
    const QString base = qEnvironmentVariableIsSet("RIZUD_TEST_TMP")
                             ? qEnvironmentVariable("RIZUD_TEST_TMP")
                             : QDir::tempPath() + QStringLiteral("/rizud-test");
    return base + QStringLiteral("/gui_app_%1/").arg(QCoreApplication::applicationPid());
}

class QtEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_gui_app";
        static char* argv[] = {name, nullptr};
        // A test may ask for its own offscreen screen; every other runs on the default one.
        if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QStringLiteral("offscreen:")))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // File-type registration must not touch the real user's data folder.
        QDir().mkpath(tempRoot() + QStringLiteral("xdg"));
        qputenv("XDG_DATA_HOME", (tempRoot() + QStringLiteral("xdg")).toLocal8Bit());
        // Nor may recording overviews land in the real user's cache folder.
        qputenv("XDG_CACHE_HOME", (tempRoot() + QStringLiteral("cache")).toLocal8Bit());
        m_app = std::make_unique<QApplication>(argc, argv);
        QApplication::setStyle(new AppStyle); // as the program does
        loadInterfaceFonts();
    }
    void TearDown() override
    {
        m_app.reset();
        QDir(tempRoot()).removeRecursively();
    }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] testing::Environment* const env =
    testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

QString freshProgramFolder(const char* name)
{
    const QString dir = tempRoot() + QLatin1String(name) + QLatin1Char('/');
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    qputenv("RIZUD_HOME", dir.toLocal8Bit());
    return dir;
}

} // namespace rizud::test
