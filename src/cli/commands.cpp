#include "cli_support.h"

namespace rizud::cli {

// Each sub-command lives in its own cmd_<name>.cpp and declares its add function here.

void registerCommands(CLI::App& app)
{
    addCatalogCommand(app);
    addInfoCommand(app);
    addExportCommand(app);
    addRecordCommand(app);
    addProbeCommand(app);
    addAnalyzeCommand(app);
    addImportCommand(app);
#ifdef RIZUD_CLI_PLOT
    addPlotCommand(app);
#endif
}

} // namespace rizud::cli
