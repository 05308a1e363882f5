// rizud-cli: the program's main jobs without a display.

#include "cli_support.h"

int main(int argc, char** argv)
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
