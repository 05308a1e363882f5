#pragma once
// Temporary folders and whole-file helpers for the file tests.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rizud::test {

// A fresh folder below RIZUD_TEST_TMP (or the system temporary folder), removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string path(const std::string& name) const { return (m_dir / name).string(); }
    std::vector<std::string> names() const;

private:
    std::filesystem::path m_dir;
};

std::vector<uint8_t> readAll(const std::string& path);
void writeAll(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace rizud::test
