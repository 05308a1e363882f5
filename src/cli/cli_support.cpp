#include "cli_support.h"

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

} // namespace rizud::cli
