// rizud-cli catalog list: the sensor, logic-channel and working-environment catalogs of the
// program folder, and what the channels are bound to, without the GUI.

#include "cli_support.h"

#include "base/program_folder.h"
#include "catalogs/catalog_io.h"
#include "catalogs/default_catalogs.h"
#include "catalogs/option_catalog.h"
#include "catalogs/sensor_catalog.h"
#include "catalogs/sensor_scaling.h"
#include "catalogs/setup_file.h"
#include "catalogs/slogic_catalog.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <memory>

namespace rizud::cli {

namespace {

using nlohmann::ordered_json;

// More channels than any window registers; the setup files carry no count.
constexpr size_t kMaxSetupEntries = 64;

// Options of catalog list; an empty folder means the program's own folder.
struct CatalogOptions {
    bool json = false;
    std::string folder;
};

// Which file a catalog came from: its own file, the delivered restore file when that is
// missing, or the built-in table when both are.
struct Source {
    std::string file;
    std::string kind; // "catalog", "restore", "built-in"
    // Stays true for the built-in table; otherwise it is the reader's verdict.
    bool ok = true;
    // The reader's version; shown only for a file that was read successfully.
    int version = 0;
    std::string error;
};

template <typename Catalog, typename Reader>
Source loadCatalog(const std::string& folder, const char* dataName, const char* restoreName,
                   Catalog& catalog, Catalog (*builtIn)(), Reader read)
{
    Source src;
    const std::string data = resolveInFolder(folder, dataName);
    const std::string restore = resolveInFolder(folder, restoreName);
    if (fileExists(data) || !fileExists(restore)) {
        src.file = data;
        src.kind = "catalog";
    } else {
        src.file = restore;
        src.kind = "restore";
    }
    // Reached only when neither file exists, because the first branch falls back to the data file
    // when the restore file is missing.
    if (!fileExists(src.file)) {
        catalog = builtIn();
        src.kind = "built-in";
        return src;
    }
    const auto r = read(src.file, catalog);
    src.ok = r.ok;
    src.version = r.version;
    src.error = r.errorText;
    return src;
}

// Error texts are written for message boxes, with "\r\n" between their lines.
std::string oneLine(std::string text)
{
    // Each "\r\n" becomes "; ", so "a\r\nb" gives "a; b". The search resumes at the replacement,
    // which holds no "\r\n", so it cannot loop.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, "; ");
    return text;
}

ordered_json sourceJson(const Source& s)
{
    // A built-in table gets neither a version nor an error.
    ordered_json j = {{"file", s.file}, {"source", s.kind}, {"ok", s.ok}};
    if (s.kind != "built-in" && s.ok)
        j["version"] = s.version;
    if (!s.ok)
        j["error"] = oneLine(s.error);
    return j;
}

ordered_json sensorJson(const TSensorData& s)
{
    const SensorScale scale = sensorScale(s);
    const AxisLimits limits = sensorAxisLimits(s);
    // icon reports only whether an image exists; the image bytes are not written.
    return {{"name", s.Name},
            {"hint", s.Hint},
            {"id", s.SensorID},
            {"visible", s.Visible},
            {"unit", unitText(s)},
            {"conversion", hasLinearConversion(s) ? "linear" : "limiting"},
            {"gain", scale.c},
            {"offset", scale.d},
            {"minIn", s.MinIn},
            {"maxIn", s.MaxIn},
            {"minOut", s.MinOut},
            {"maxOut", s.MaxOut},
            {"limits", {limits.minimum, limits.maximum}},
            {"prefix", s.Prefix},
            {"dimension", s.Dimension},
            {"powering", s.Powering},
            {"xShiftMs", s.XShift},
            {"icon", !s.Image.empty()}};
}

// Finds the sensor a setup entry is bound to: the first visible sensor with the entry's non-empty
// id in a visible category the entry accepts. Hidden sensors, hidden or unaccepted categories and
// an empty id all give nullptr, which is shown as an untitled binding.
const TSensorData* lookUpSensor(const TCategorys& catalog, const SetupEntry& e)
{
    for (const TCategoryData& c : catalog) {
        if (!c.Visible || !e.categories.test(c.CategoryID))
            continue;
        for (const TSensorData& s : c.Sensors) {
            if (s.Visible && !e.id.empty() && s.SensorID == e.id)
                return &s;
        }
    }
    return nullptr;
}

// Describes the accepted categories: "all" when every bit is set, the set ids when at most half
// are set, otherwise the unset ids under "allExcept". Of 8 categories with 6 set, count 6 > 4
// lists the 2 missing ones; with exactly 4 set, the 4 set ids are listed.
ordered_json acceptedJson(const CategorySet& set)
{
    if (set.all())
        return "all";
    // Mostly-set filters read better as the few categories left out.
    const bool listMissing = set.count() > set.size() / 2;
    ordered_json ids = ordered_json::array();
    for (size_t i = 0; i < set.size(); ++i) {
        if (set.test(i) != listMissing)
            ids.push_back(i);
    }
    if (listMissing)
        return ordered_json{{"allExcept", ids}};
    return ids;
}

// Builds one JSON document for both the text and the JSON output: the three catalogs with their
// sources, then the bindings from Sensors.cfg and Slogics.cfg. A catalog that fails to read still
// appears and adds one line to failures; a setup file that cannot be read leaves its binding array
// empty.
ordered_json buildListing(const std::string& folder, std::vector<std::string>& failures)
{
    ordered_json out = {{"folder", folder}};

    TCategorys sensors;
    // Sensors.sns comes first, then Sensors.def, then defaultSensorCatalog, as loadCatalog
    // chooses; the other two catalogs follow the same rule.
    const Source sensorSrc = loadCatalog(folder, "Sensors.sns", "Sensors.def", sensors,
                                         &defaultSensorCatalog, readSensorCatalog);
    ordered_json sj = sourceJson(sensorSrc);
    sj["categories"] = ordered_json::array();
    for (const TCategoryData& c : sensors) {
        ordered_json cj = {{"name", c.Name},
                           {"hint", c.Hint},
                           {"categoryId", c.CategoryID},
                           {"visible", c.Visible},
                           {"sensors", ordered_json::array()}};
        for (const TSensorData& s : c.Sensors)
            cj["sensors"].push_back(sensorJson(s));
        sj["categories"].push_back(std::move(cj));
    }
    out["sensors"] = std::move(sj);

    TSlogics slogics;
    const Source slogicSrc = loadCatalog(folder, "Slogics.slg", "Slogics.def", slogics,
                                         &defaultSlogicCatalog, readSlogicCatalog);
    ordered_json lj = sourceJson(slogicSrc);
    lj["settings"] = ordered_json::array();
    for (const TSlogicData& s : slogics) {
        lj["settings"].push_back({{"name", s.Name},
                                  {"hint", s.Hint},
                                  {"id", s.SlogicID},
                                  {"visible", s.Visible},
                                  {"rangeV", s.Range},
                                  {"thresholdV", s.Threshold},
                                  {"pulseDetector", s.PulseDetector}});
    }
    out["slogics"] = std::move(lj);

    OptionCatalog options;
    const Source optionSrc = loadCatalog(folder, "WorkSpace.opt", "WorkSpace.def", options,
                                         &defaultOptionCatalog, readOptionCatalog);
    ordered_json oj = sourceJson(optionSrc);
    oj["categories"] = ordered_json::array();
    for (const TCtgrOptnData& c : options.Categories) {
        ordered_json cj = {{"name", c.Name},
                           {"hint", c.Hint},
                           {"visible", c.Visible},
                           {"settings", ordered_json::array()}};
        for (const TOptionData& o : c.Options) {
            // exists is false for an empty file name; otherwise the name is resolved in the folder
            // and checked on disk.
            cj["settings"].push_back({{"name", o.Name},
                                      {"hint", o.Hint},
                                      {"visible", o.Visible},
                                      {"file", o.FileName},
                                      {"exists", !o.FileName.empty() && fileExists(resolveInFolder(
                                                                            folder, o.FileName))}});
        }
        oj["categories"].push_back(std::move(cj));
    }
    oj["default"] = options.DefaultFileName;
    out["workspaces"] = std::move(oj);

    // Read failures are only collected here; the listing is still completed and printed before
    // runList reports them.
    for (const Source* s : {&sensorSrc, &slogicSrc, &optionSrc}) {
        if (!s->ok)
            failures.push_back(
                fmt::format("cannot read catalog {}: {}", s->file, oneLine(s->error)));
    }

    // Bindings as the channels will see them at the next start.
    ordered_json bindings = {{"sensors", ordered_json::array()},
                             {"slogics", ordered_json::array()}};
    std::vector<SetupEntry> entries;
    // Sensors are matched against the catalog as loaded above, including the built-in table when
    // no file exists.
    if (readSetupFile(resolveInFolder(folder, "Sensors.cfg"), SetupKind::Sensor, kMaxSetupEntries,
                      entries)) {
        for (const SetupEntry& e : entries) {
            const TSensorData* s = lookUpSensor(sensors, e);
            bindings["sensors"].push_back(
                {{"order", e.order},
                 {"id", e.id},
                 {"sensor", s != nullptr ? ordered_json(s->Name) : ordered_json(nullptr)},
                 {"acceptedCategories", acceptedJson(e.categories)}});
        }
    }
    if (readSetupFile(resolveInFolder(folder, "Slogics.cfg"), SetupKind::Slogic, kMaxSetupEntries,
                      entries)) {
        for (const SetupEntry& e : entries) {
            // Binds the first visible setting with the entry's non-empty id; no category filter
            // applies to logic channels.
            ordered_json name = nullptr;
            for (const TSlogicData& s : slogics) {
                if (s.Visible && !e.id.empty() && s.SlogicID == e.id) {
                    name = s.Name;
                    break;
                }
            }
            bindings["slogics"].push_back({{"order", e.order}, {"id", e.id}, {"setting", name}});
        }
    }
    out["bindings"] = std::move(bindings);
    return out;
}

// Text form of a source: the file, its kind and version, plus UNREADABLE with the error when
// reading failed; the built-in table gets its own sentence.
std::string sourceLine(const ordered_json& s)
{
    if (s["source"] == "built-in")
        return "built-in table (neither the catalog nor its restore file exists yet)";
    std::string line = s["file"].get<std::string>() + " (" + s["source"].get<std::string>();
    if (s.contains("version"))
        line += fmt::format(", version {}", s["version"].get<int>());
    line += ")";
    if (!s["ok"].get<bool>())
        line += " UNREADABLE: " + s["error"].get<std::string>();
    return line;
}

// Suffix that marks an invisible entry; empty for a visible one.
std::string shown(const ordered_json& j)
{
    return j["visible"].get<bool>() ? "" : " [hidden]";
}

// Prints the listing built by buildListing, so the text and JSON outputs show the same data; every
// key read here is one that buildListing writes for that case.
void printText(const ordered_json& j)
{
    std::cout << "Folder: " << j["folder"].get<std::string>() << "\n";
    const ordered_json& s = j["sensors"];
    std::cout << "\nSensors: " << sourceLine(s) << "\n";
    for (const auto& c : s["categories"]) {
        std::cout << fmt::format("  Category {} \"{}\"{}\n", c["categoryId"].get<int>(),
                                 c["name"].get<std::string>(), shown(c));
        for (const auto& x : c["sensors"]) {
            // The sign is printed apart from the offset's magnitude, so gain 2 with offset -0.5
            // reads "linear 2 * U - 0.5".
            const std::string conversion =
                x["conversion"] == "linear"
                    ? fmt::format("linear {:g} * U {} {:g}", x["gain"].get<double>(),
                                  x["offset"].get<double>() < 0 ? '-' : '+',
                                  std::fabs(x["offset"].get<double>()))
                    : std::string("limiting (volts)");
            std::cout << fmt::format(
                "    \"{}\"{}\n      unit \"{}\", {}, limits {:g}..{:g}, id {}{}\n",
                x["name"].get<std::string>(), shown(x), x["unit"].get<std::string>(), conversion,
                x["limits"][0].get<double>(), x["limits"][1].get<double>(),
                x["id"].get<std::string>(), x["powering"].get<bool>() ? ", powered" : "");
        }
    }
    const ordered_json& l = j["slogics"];
    std::cout << "\nLogic-channel settings: " << sourceLine(l) << "\n";
    for (const auto& x : l["settings"]) {
        std::cout << fmt::format("  \"{}\"{}\n    range {:g} V, threshold {:g} V{}, id {}\n",
                                 x["name"].get<std::string>(), shown(x), x["rangeV"].get<double>(),
                                 x["thresholdV"].get<double>(),
                                 x["pulseDetector"].get<bool>() ? ", pulse detector" : "",
                                 x["id"].get<std::string>());
    }
    const ordered_json& o = j["workspaces"];
    std::cout << "\nWorking environments: " << sourceLine(o) << "\n";
    for (const auto& c : o["categories"]) {
        std::cout << fmt::format("  \"{}\"{}\n", c["name"].get<std::string>(), shown(c));
        for (const auto& x : c["settings"]) {
            std::cout << fmt::format("    \"{}\"{} -> {}{}\n", x["name"].get<std::string>(),
                                     shown(x), x["file"].get<std::string>(),
                                     x["exists"].get<bool>() ? "" : " (missing)");
        }
    }
    std::cout << "  default -> " << o["default"].get<std::string>() << "\n";

    std::cout << "\nBindings:\n";
    for (const auto& b : j["bindings"]["sensors"]) {
        // A null sensor (no matching visible entry) reads "none (untitled)", followed by the
        // stored id.
        const std::string target = b["sensor"].is_null()
                                       ? std::string("none (untitled)")
                                       : "\"" + b["sensor"].get<std::string>() + "\"";
        std::cout << fmt::format("  sensor slot {}: {} {}\n", b["order"].get<uint32_t>(), target,
                                 b["id"].get<std::string>());
    }
    for (const auto& b : j["bindings"]["slogics"]) {
        const std::string target = b["setting"].is_null()
                                       ? std::string("none (untitled)")
                                       : "\"" + b["setting"].get<std::string>() + "\"";
        std::cout << fmt::format("  logic slot {}: {} {}\n", b["order"].get<uint32_t>(), target,
                                 b["id"].get<std::string>());
    }
}

// Exit status is 2 for a folder that is not a directory, and 1 when any catalog failed to read;
// that failure is reported after the listing is printed and names only the first failure.
void runList(const CatalogOptions& opt)
{
    std::string folder = opt.folder.empty() ? programFolder() : opt.folder;
    if (!std::filesystem::is_directory(folder)) {
        fail("no such folder: " + folder, 2);
        return;
    }
    std::vector<std::string> failures;
    const ordered_json listing = buildListing(folder, failures);
    // The JSON dump keeps non-ASCII text as UTF-8 and replaces invalid byte sequences instead of
    // throwing.
    if (opt.json)
        std::cout << listing.dump(2, ' ', false, ordered_json::error_handler_t::replace) << "\n";
    else
        printText(listing);
    if (!failures.empty())
        fail(failures.front() + (failures.size() > 1 ? " (and others)" : ""), 1);
}

} // namespace

void addCatalogCommand(CLI::App& app)
{
    auto opt = std::make_shared<CatalogOptions>();
    auto* cmd = app.add_subcommand("catalog", "Sensor, logic-channel and working-environment "
                                              "catalogs of the program folder");
    // catalog alone is refused; a sub-command, here list, must follow.
    cmd->require_subcommand(1);
    auto* list = cmd->add_subcommand(
        "list", "Print the catalogs (categories; sensors with unit, conversion, limits and "
                "identifier) and the channels' bindings");
    list->add_flag("--json", opt->json, "print JSON");
    list->add_option("--folder", opt->folder, "program folder to read (default: the program's)");
    // opt is shared with the callback, which runs after parsing, once this function has returned.
    list->callback([opt] { runList(*opt); });
}

} // namespace rizud::cli
