/*
 * Separates the known switches from file names on the command line and turns each remaining
 * argument into an absolute path, last argument first.
 */
#include "app/command_line.h"

#include <QFileInfo>

namespace rizud {

bool isCommandLineSwitch(const QString& argument)
{
    for (const char* sw : {"-DEBUG", "-CLBR", "--simulate"}) {
        if (argument.compare(QLatin1String(sw), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList filesToOpen(const QStringList& arguments)
{
    QStringList files;
    // Walking backwards puts the last argument first; empty arguments are skipped like switches.
    for (qsizetype i = arguments.size() - 1; i >= 0; --i) {
        const QString& arg = arguments[i];
        if (arg.isEmpty() || isCommandLineSwitch(arg))
            continue;
        // Relative names are resolved against the current working directory.
        files.append(QFileInfo(arg).absoluteFilePath());
    }
    return files;
}

} // namespace rizud
