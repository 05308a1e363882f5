// The pending-file guard removes an unfinished file and leaves a kept one.

#include "base/pending_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace rizud {
namespace {

TEST(PendingFile, RemovedUnlessKept)
{
    const char* root = std::getenv("RIZUD_TEST_TMP");
    const std::filesystem::path dir = std::filesystem::path(root ? root : "/tmp") /
                                      ("pending-file-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Runs once with a guard that is dropped and once with a guard that is kept.
    for (const bool kept : {false, true}) {
        const std::string path = (dir / (kept ? "kept.qx" : "dropped.qx")).string();
        std::ofstream(path) << "data";
        {
            PendingFile pending(path);
            if (kept)
                pending.keep();
        }
        // The destructor removed the file only when keep() had not been called.
        EXPECT_EQ(std::filesystem::exists(path), kept) << path;
    }
}

} // namespace
} // namespace rizud
