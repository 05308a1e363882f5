/*
 * Support for the file tests. TempFolder creates an empty directory, named per process and per
 * object, under RIZUD_TEST_TMP or the system temporary folder, and removes it with everything in
 * it when destroyed. readAll and writeAll read and replace whole files as bytes.
 */
#include "test_files_support.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace rizud::test {

TempFolder::TempFolder()
{
    // The process id together with this counter keeps folders apart both across objects in one run
    // and across test processes running at the same time.
    static std::atomic<int> counter{0};
    const char* root = std::getenv("RIZUD_TEST_TMP");
    std::filesystem::path base = root ? root : std::filesystem::temp_directory_path().string();
    m_dir = base / ("files-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Clearing first removes anything left by an earlier process that had the same pid.
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir);
}

TempFolder::~TempFolder()
{
    // The error-code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

std::vector<std::string> TempFolder::names() const
{
    std::vector<std::string> result;
    for (const auto& e : std::filesystem::directory_iterator(m_dir))
        result.push_back(e.path().filename().string());
    // Sorting makes the list independent of directory iteration order.
    std::sort(result.begin(), result.end());
    return result;
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace rizud::test
