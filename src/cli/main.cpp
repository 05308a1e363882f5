// rizud-cli: the program's main jobs without a display.

#include "cli_support.h"

#include "base/atomic_file.h"

#include <cstdio>
#include <exception>
#include <new>

namespace {

int runCli(int argc, char** argv)
{
    CLI::App app{"RiZud without a display: record, inspect, export and analyse .qx recordings.",
                 "rizud-cli"};
    app.set_version_flag("--version", "rizud-cli 0.1.0");
    app.require_subcommand(1);
    rizud::cli::registerCommands(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    return rizud::cli::exitStatus();
}

} // namespace

int main(int argc, char** argv)
{
    // A file-size limit makes a write fail with its message instead of killing us.
    rizud::ignoreFileSizeSignal();
    try {
        return runCli(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("rizud-cli: out of memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rizud-cli: %s\n", e.what());
    } catch (...) {
        std::fputs("rizud-cli: unexpected failure\n", stderr);
    }
    return 1;
}
