#pragma once
// A file being written that must not survive a failure: it is removed when the guard goes
// out of scope, unless the writer kept it.

#include <string>

namespace rizud {

class PendingFile {
public:
    explicit PendingFile(std::string path) : m_path(std::move(path)) {}
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The file is complete (or someone else answers for it now): leave it in place.
    void keep() { m_kept = true; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    bool m_kept = false;
};

} // namespace rizud
