/*
 * Binds a record command's --engine and --ground-truth options, puts a simulated engine's signals
 * on the simulator's inputs, and writes the engine's ground truth once the recording is done.
 * installEngine has to run first: it creates the shared engine model that the three input sources
 * read from and that writeGroundTruth later serialises. Without that model, writeGroundTruth
 * writes nothing and succeeds.
 */
#include "record_engine.h"

#include "cli_support.h"

#include "base/atomic_file.h"
#include "sim/engine/engine_model.h"
#include "sim/sim_transport.h"

#include <fstream>

namespace rizud::cli {

void addEngineOptions(CLI::App* cmd, EngineOptions& options)
{
    cmd->add_option("--engine", options.description,
                    std::string("with --simulate: record a simulated engine's ignition (negative "
                                "pickup on channel 1, positive pickup on channel 2, sync clamp "
                                "on the logic input). ") +
                        sim::engineSpecHelp());
    cmd->add_option("--ground-truth", options.groundTruth,
                    "with --engine: write the engine's ground truth (spark times in seconds "
                    "from the acquisition start) to this JSON file");
}

bool installEngine(sim::SimTransport* simulator, EngineOptions& options, double seconds)
{
    // With no engine there is nothing to install, so success. A ground-truth file asked for on its
    // own is refused, because no model would exist to describe it.
    if (options.description.empty()) {
        if (!options.groundTruth.empty())
            return fail("--ground-truth needs --engine") == 0;
        return true;
    }
    // A null simulator means the recording runs on the real instrument, where no engine can be
    // attached.
    if (!simulator)
        return fail("--engine needs the simulator (--simulate)") == 0;
    sim::EngineConfig config;
    std::string error;
    if (!sim::parseEngineSpec(options.description, config, error))
        return fail(error) == 0;
    // A little longer than asked: the recording starts after the acquisition does.
    options.model = std::make_shared<sim::EngineModel>(config, seconds + 1.0);
    // Source indices are zero-based: 0 and 1 are channels 1 and 2 of the help text, and 8 is the
    // logic input. All three share one model, so every signal shows the same sparks.
    simulator->setSource(0, sim::makeEngineInputSource(options.model, 0));
    simulator->setSource(1, sim::makeEngineInputSource(options.model, 1));
    simulator->setSource(8, sim::makeEngineSyncSource(options.model));
    return true;
}

bool writeGroundTruth(const EngineOptions& options)
{
    // Nothing to do when no file was asked for, or when installEngine made no model.
    if (options.groundTruth.empty() || !options.model)
        return true;
    // The JSON is written with a trailing newline.
    if (!writeFileAtomically(options.groundTruth, options.model->groundTruthJson() + "\n"))
        return fail("cannot write " + options.groundTruth) == 0;
    return true;
}

} // namespace rizud::cli
