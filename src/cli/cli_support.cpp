/*
 * Keeps the exit status in a function-local static, so every sub-command callback and main() share
 * one value; fail() prints and records a status, and refuseOutputOverInput() returns true only
 * after recording such a failure.
 */
#include "cli_support.h"

#include "base/atomic_file.h"

#include <cstdio>

namespace rizud::cli {

int& exitStatus()
{
    static int status = 0;
    return status;
}

int fail(const std::string& message, int status)
{
    std::fprintf(stderr, "rizud-cli: %s\n", message.c_str());
    exitStatus() = status;
    return status;
}

bool refuseOutputOverInput(const std::string& output, const std::string& input)
{
    if (!sameFileOnDisk(output, input))
        return false;
    fail("the output " + output + " is the input file " + input +
         " itself; writing it would destroy the input: choose another output file");
    return true;
}

} // namespace rizud::cli
