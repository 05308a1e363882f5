/*
 * Writes a recording into a new sigrok session archive through ZipWriter. It builds the metadata
 * text with one logic probe when the recording has logic, making every channel name single-line
 * and unique. It adds "version" and "metadata", then registers a logic entry and one analog entry
 * per channel for each chunk of kSigrokChunkSamples. The entries' producers share one ChunkCache,
 * which decodes again only when asked for a chunk other than the last one. The producers run only
 * when close writes the archive.
 */
#include "interop/sigrok_session_writer.h"

#include "interop/zip_archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>

namespace rizud {

namespace {

// The metadata is line based: a name must stay on its line and stay apart from the others.
std::string channelName(std::string name, std::set<std::string>& used)
{
    // Line ends become spaces and an empty name becomes "?". A name already taken gets " 2", " 3"
    // and so on, so two channels named "CH" become "CH" and "CH 2".
    for (char& c : name)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (name.empty())
        name = "?";
    std::string unique = name;
    for (int k = 2; !used.insert(unique).second; ++k)
        unique = name + " " + std::to_string(k);
    return unique;
}

// One decoded chunk of every channel, shared by the chunk files of that chunk.
struct ChunkCache {
    RecordingBlocks* rec = nullptr;
    std::string* error = nullptr;
    // UINT64_MAX marks that no chunk is loaded. error points at the writer's producerError, so a
    // read failure is the message close reports.
    uint64_t chunk = UINT64_MAX;
    std::vector<std::vector<double>> values;
    std::vector<uint8_t> logic;

    bool load(uint64_t c)
    {
        if (c == chunk)
            return true;
        // Chunk c starts at c * 262144. With 600000 samples, chunk 2 starts at 524288 and holds
        // 75712 samples.
        const uint64_t first = c * kSigrokChunkSamples;
        const auto count =
            uint32_t(std::min<uint64_t>(kSigrokChunkSamples, rec->samples() - first));
        // Forgetting the chunk before reading keeps a failed read from being taken as loaded, so
        // the next load tries again.
        chunk = UINT64_MAX;
        if (!rec->read(first, count, values, logic, *error))
            return false;
        chunk = c;
        return true;
    }
};

} // namespace

bool writeSigrokSession(RecordingBlocks& rec, const std::string& path, std::string& error)
{
    error.clear();
    ZipWriter zip;
    if (!zip.create(path, error))
        return false;
    // Shared, because every producer lambda below holds its own copy of the pointer.
    auto cache = std::make_shared<ChunkCache>();
    cache->rec = &rec;
    cache->error = &zip.producerError();

    const int probes = rec.hasLogic() ? 1 : 0;
    std::set<std::string> used;
    std::string meta = "[global]\nsigrok version=0.5.2\n\n[device 1]\n";
    if (probes)
        meta += "capturefile=logic-1\n";
    // The rate written below is rounded to the nearest whole hertz and kept at least 1, so 0.4 Hz
    // is written as 1.
    meta += "total probes=" + std::to_string(probes) + "\n";
    // The session stores whole hertz.
    meta +=
        "samplerate=" + std::to_string(std::max<uint64_t>(1, uint64_t(std::llround(rec.rate())))) +
        "\n";
    meta += "total analog=" + std::to_string(rec.analog().size()) + "\n";
    if (probes)
        meta += "probe1=" + channelName(rec.logicName(), used) + "\n";
    for (size_t a = 0; a < rec.analog().size(); ++a)
        meta += "analog" + std::to_string(probes + 1 + a) + "=" +
                channelName(rec.analog()[a].name, used) + "\n";
    meta += "unitsize=1\n";

    if (!zip.addText("version", "2", error) || !zip.addText("metadata", meta, error))
        return false;

    // Rounded up: 600000 samples make 3 chunks, and an empty recording makes none.
    const uint64_t chunks = (rec.samples() + kSigrokChunkSamples - 1) / kSigrokChunkSamples;
    for (uint64_t c = 0; c < chunks; ++c) {
        const uint64_t count =
            std::min<uint64_t>(kSigrokChunkSamples, rec.samples() - c * kSigrokChunkSamples);
        const std::string suffix = "-" + std::to_string(c + 1);
        // Logic takes one byte per sample (unitsize 1) and is compressed; a producer whose bytes
        // differ from the declared size fails its entry.
        if (probes && !zip.add(
                          "logic-1" + suffix, count, true,
                          [cache, c](std::vector<uint8_t>& bytes) {
                              if (!cache->load(c))
                                  return false;
                              bytes.assign(cache->logic.begin(), cache->logic.end());
                              return true;
                          },
                          error))
            return false;
        for (size_t a = 0; a < rec.analog().size(); ++a) {
            const std::string name = "analog-1-" + std::to_string(probes + 1 + a) + suffix;
            // Analog entries are stored uncompressed at 4 bytes per sample, with each double
            // narrowed to float.
            if (!zip.add(
                    name, count * 4, false,
                    [cache, c, a](std::vector<uint8_t>& bytes) {
                        if (!cache->load(c))
                            return false;
                        const auto& v = cache->values[a];
                        bytes.resize(v.size() * 4);
                        for (size_t i = 0; i < v.size(); ++i) {
                            const float f = float(v[i]); // the session's little-endian float32
                            std::memcpy(bytes.data() + 4 * i, &f, 4);
                        }
                        return true;
                    },
                    error))
                return false;
        }
    }
    return zip.close(error);
}

} // namespace rizud
