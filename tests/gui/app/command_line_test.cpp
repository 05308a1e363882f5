/*
 * Checks filesToOpen. Arguments come back last to first, the -debug, -clbr and --simulate switches
 * are dropped in any letter case, and a relative name gets the current folder prepended while an
 * absolute one is kept. -DEBUGX matches no switch and is taken as a file.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QDir>

namespace rizud {
namespace {

TEST(CommandLine, FilesLastToFirstWithSwitchesSkippedInAnyCase)
{
    const QString cwd = QDir::currentPath() + QLatin1Char('/');
    const QStringList args = {QStringLiteral("first.qx"),        QStringLiteral("-debug"),
                              QStringLiteral("/data/второй.qx"), QStringLiteral("-Clbr"),
                              QStringLiteral("--SIMULATE"),      QStringLiteral("-CLBR"),
                              QStringLiteral("-DEBUGX")};
    EXPECT_EQ(filesToOpen(args),
              (QStringList{cwd + QStringLiteral("-DEBUGX"), QStringLiteral("/data/второй.qx"),
                           cwd + QStringLiteral("first.qx")}));
    EXPECT_TRUE(filesToOpen({QStringLiteral("-DEBUG"), QStringLiteral("--simulate")}).isEmpty());
}

} // namespace
} // namespace rizud
