#pragma once
// What every sub-command of rizud-cli shares: the exit status and one-line failures.

#include <CLI/CLI.hpp>

#include <string>

namespace rizud::cli {

// The exit status a sub-command's callback leaves for main() to return.
int& exitStatus();

// Prints "rizud-cli: message" on standard error, sets the exit status and returns it.
int fail(const std::string& message, int status = 1);

// Refuses (through fail(), status 1) an output that is the input file itself, also through
// links: writing it would destroy the input it is made from. Checked before anything is
// opened for writing.
bool refuseOutputOverInput(const std::string& output, const std::string& input);

// Adds every sub-command to the application.
void registerCommands(CLI::App& app);
void addCatalogCommand(CLI::App& app);

void addInfoCommand(CLI::App& app);
void addExportCommand(CLI::App& app);
void addRecordCommand(CLI::App& app);
void addProbeCommand(CLI::App& app);
void addAnalyzeCommand(CLI::App& app);
void addPlotCommand(CLI::App& app);
void addImportCommand(CLI::App& app);

} // namespace rizud::cli
