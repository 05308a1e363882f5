/*
 * Deletes the file when the guard dies unless keep() was called; unlink's result is ignored.
 */
#include "base/pending_file.h"

#include <unistd.h>

namespace rizud {

PendingFile::~PendingFile()
{
    if (!m_kept)
        ::unlink(m_path.c_str());
}

} // namespace rizud
