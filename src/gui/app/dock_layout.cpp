/*
 * Saves and restores a main window's geometry and dock arrangement as one file: a magic number and
 * format version, then the two Qt blobs, written with QDataStream in the Qt 6.0 format. Loading
 * checks the file size, the header and the stream status before it applies anything.
 */
#include "app/dock_layout.h"

#include "base/atomic_file.h"

#include <QDataStream>
#include <QFile>
#include <QMainWindow>

#include <cstring>

namespace rizud {
namespace {

constexpr quint32 kMagic = 0x525A444C; // "RZDL"
constexpr quint16 kVersion = 1;
// Passed to both saveState and restoreState; a state saved under another number is refused on
// load.
constexpr int kStateVersion = 1;
// Files larger than this are refused before any of them is read.
constexpr qint64 kMaxFileSize = 4 * 1024 * 1024;

} // namespace

bool saveDockLayout(const QMainWindow& window, const QString& fileName, QString* errorText)
{
    QByteArray bytes;
    {
        // Scoped so the stream is finished with the buffer before the bytes are written.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kVersion << window.saveGeometry() << window.saveState(kStateVersion);
    }
    int code = 0;
    // On failure, code holds the error number that strerror turns into text.
    if (!writeFileAtomically(QFile::encodeName(fileName).toStdString(),
                             std::string_view(bytes.constData(), size_t(bytes.size())), &code)) {
        if (errorText)
            *errorText = QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    return true;
}

bool loadDockLayout(QMainWindow& window, const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    QDataStream in(file.readAll());
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    QByteArray geometry;
    QByteArray state;
    in >> magic >> version;
    // Checked before the blobs are read, so a foreign or truncated file stops here.
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return false;
    in >> geometry >> state;
    if (in.status() != QDataStream::Ok)
        return false;
    // The state first: when it is refused nothing has moved yet.
    if (!window.restoreState(state, kStateVersion))
        return false;
    // The geometry result is not checked; the load succeeds once the state has been applied.
    window.restoreGeometry(geometry);
    return true;
}

} // namespace rizud
