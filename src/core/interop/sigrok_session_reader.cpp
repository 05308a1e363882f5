/*
 * Opens a sigrok session archive and streams its samples channel by channel. openFile or openBytes
 * open the ZIP and then call describe. describe accepts only version "2" with a single [device 1],
 * reads the channel counts, names and sample rate from the metadata, finds each stream's numbered
 * chunk entries, requires the collected streams to agree on one sample count, and then rewinds.
 * Each read call returns up to maxSamples from every stream: logic bits come from the one shared
 * logic stream and float32 values from each analog stream, while m_done counts what has been
 * delivered.
 */
#include "interop/sigrok_session_reader.h"

#include "interop/sigrok_metadata.h"

#include <charconv>
#include <cstring>
#include <map>

namespace rizud {

namespace {

// Caps applied before anything is allocated: the metadata text at 1 MiB, each channel count at
// 4096, and the logic unit at 64 bytes, which gives room for 512 probes.
constexpr size_t kMaxMetadataBytes = 1u << 20;
constexpr int kMaxChannels = 4096;
constexpr size_t kMaxUnitSize = 64;

// Accepts only text that is wholly a decimal number in 0..maxValue, so "12x", "" and "-1" all
// fail.
bool parseCount(const std::string& text, int maxValue, int& out)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= 0 && out <= maxValue;
}

// Chunk number of "<prefix><N>", 0 when the name is not one of those.
uint64_t chunkNumber(const std::string& name, const std::string& prefix)
{
    // The name must be longer than the prefix and start with it. With prefix "logic-1-",
    // "logic-1-3" gives 3, while "logic-1-03" and "logic-1-0" give 0. Each chunk number thus has
    // one spelling, and 0 can mean "not a chunk".
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    uint64_t n = 0;
    const char* b = name.data() + prefix.size();
    const char* e = name.data() + name.size();
    const auto r = std::from_chars(b, e, n);
    return r.ec == std::errc() && r.ptr == e && *b != '0' ? n : 0;
}

} // namespace

bool SigrokSessionReader::openFile(const std::string& path, std::string& error)
{
    return m_zip.openFile(path, error) && describe(error);
}

bool SigrokSessionReader::openBytes(const uint8_t* data, size_t size, std::string& error)
{
    return m_zip.openBytes(data, size, error) && describe(error);
}

bool SigrokSessionReader::describe(std::string& error)
{
    ZipReader& zip = m_zip;
    std::string version;
    std::string text;
    const auto* v = zip.find("version");
    const auto* m = zip.find("metadata");
    if (!v || !m) {
        error = "not a sigrok session: \"version\" or \"metadata\" is missing";
        return false;
    }
    if (!zip.readAll(*v, 16, version, error) || !zip.readAll(*m, kMaxMetadataBytes, text, error))
        return false;
    // Trailing line ends are dropped, so "2", "2\n" and "2\r\n" are all accepted.
    while (!version.empty() && (version.back() == '\n' || version.back() == '\r'))
        version.pop_back();
    if (version != "2") {
        error = "sigrok session version \"" + version.substr(0, 8) + "\" is not supported (2 is)";
        return false;
    }
    SigrokMetadata meta;
    if (!parseSigrokMetadata(text, meta, error))
        return false;
    const auto dev = meta.find("device 1");
    if (dev == meta.end()) {
        error = "the session's metadata has no [device 1]";
        return false;
    }
    if (meta.count("device 2")) {
        error = "sessions of more than one device are not supported";
        return false;
    }
    const SigrokSection& d = dev->second;
    const auto get = [&d](const std::string& key) {
        const auto it = d.find(key);
        return it == d.end() ? std::string() : it->second;
    };
    int probes = 0;
    int analog = 0;
    // A missing count reads as zero; a count that is present must be a whole number from 0 to
    // 4096.
    if (!parseCount(get("total probes").empty() ? "0" : get("total probes"), kMaxChannels,
                    probes) ||
        !parseCount(get("total analog").empty() ? "0" : get("total analog"), kMaxChannels,
                    analog)) {
        error = "the session's channel counts are not numbers in range";
        return false;
    }
    if (probes + analog == 0) {
        error = "the session has no channels";
        return false;
    }
    double rate = 0;
    // A zero rate parses but is refused here, and !(rate > 0) also refuses NaN.
    if (!parseSigrokRate(get("samplerate"), rate) || !(rate > 0)) {
        error =
            "the session's sample rate \"" + get("samplerate").substr(0, 40) + "\" is not a rate";
        return false;
    }
    m_rate = rate;

    // Channel indices run over the logic probes first, then the analog channels.
    std::map<int, CaptureChannel> byIndex;
    // Logic probes are numbered 1..probes, and probe i is bit i-1 of the logic unit. A probe with
    // no name gets no channel, and its bit is simply never read.
    for (int i = 1; i <= probes; ++i) {
        const std::string name = get("probe" + std::to_string(i));
        if (!name.empty())
            byIndex[i] = {name, "", true};
    }
    // Analog channels continue the numbering: with 8 probes and 2 analog channels they are
    // "analog9" and "analog10". Unlike probes, each one must be named.
    for (int i = probes + 1; i <= probes + analog; ++i) {
        const std::string name = get("analog" + std::to_string(i));
        if (name.empty()) {
            error = "analog channel " + std::to_string(i) + " has no name in the metadata";
            return false;
        }
        byIndex[i] = {name, "V", false};
    }

    uint64_t samples = 0;
    bool first = true;
    // The first stream collected sets the sample count, and each later one must match it exactly.
    const auto agree = [&](uint64_t count, const std::string& what) {
        if (first) {
            samples = count;
            first = false;
            return true;
        }
        if (count == samples)
            return true;
        error = what + " holds " + std::to_string(count) + " samples, other channels " +
                std::to_string(samples) + "; the session's channel files disagree";
        return false;
    };
    // Gathers the entries "<prefix>1", "<prefix>2", ... in numeric order through the map. They
    // must run from 1 with no gap (1, 2, 4 fails as "chunk 3 is missing"), and their summed sizes
    // must be whole samples. A stream with no chunks has 0 samples.
    const auto collect = [&](const std::string& prefix, Stream& s, const std::string& what) {
        std::map<uint64_t, const ZipReader::Entry*> chunks;
        for (const auto& e : zip.entries())
            if (const uint64_t n = chunkNumber(e.name, prefix))
                chunks[n] = &e;
        uint64_t bytes = 0;
        uint64_t expect = 1;
        for (const auto& [n, e] : chunks) {
            if (n != expect++) {
                error = what + ": chunk " + std::to_string(expect - 1) + " is missing";
                return false;
            }
            s.chunks.push_back(e);
            bytes += e->size;
        }
        if (bytes % s.bytesPerSample != 0) {
            error = what + " does not hold whole samples";
            return false;
        }
        return agree(bytes / s.bytesPerSample, what);
    };

    // Only named probes count. When none is named, the unit size and logic capture are never
    // looked at and m_logic keeps no chunks, so read never touches it.
    int logicProbes = 0;
    for (const auto& [index, ch] : byIndex)
        logicProbes += ch.logic ? 1 : 0;
    if (logicProbes > 0) {
        int unitsize = 0;
        // Every probe needs its own bit in the unit, so 9 probes need a unitsize of at least 2. A
        // missing unitsize fails parseCount.
        if (!parseCount(get("unitsize"), int(kMaxUnitSize), unitsize) || unitsize < 1 ||
            unitsize * 8 < probes) {
            error = "the session's logic unit size does not fit its probes";
            return false;
        }
        const std::string capture = get("capturefile").empty() ? "logic-1" : get("capturefile");
        m_logic.bytesPerSample = size_t(unitsize);
        if (!collect(capture + "-", m_logic, "the logic capture"))
            return false;
    }
    // m_channels, m_order and m_logicBits grow together, one slot per channel in ascending
    // metadata index, which is the order read fills block.values.
    for (const auto& [index, ch] : byIndex) {
        m_channels.push_back(ch);
        if (ch.logic) {
            m_order.push_back(-1);
            m_logicBits.push_back(index - 1);
            continue;
        }
        m_logicBits.push_back(-1);
        Stream s;
        s.bytesPerSample = 4;
        // Analog chunks are named "analog-1-<index>-<N>" and hold 4 bytes per sample.
        if (!collect("analog-1-" + std::to_string(index) + "-", s, "analog channel " + ch.name))
            return false;
        m_order.push_back(int(m_analog.size()));
        m_analog.push_back(std::move(s));
    }
    m_samples = samples;
    return rewind(error);
}

// Setting chunk and leftInChunk to 0 and closing the cursor makes the next readStream open the
// first chunk again; this never fails.
bool SigrokSessionReader::rewind(std::string& error)
{
    m_done = 0;
    const auto restart = [](Stream& s) {
        s.chunk = 0;
        s.leftInChunk = 0;
        s.cursor->close();
    };
    restart(m_logic);
    for (auto& s : m_analog)
        restart(s);
    (void)error;
    return true;
}

// Fills to with exactly n samples, crossing chunk entries as needed. When the open chunk is used
// up, the next one is opened (open closes the cursor's previous file) and its size comes from the
// directory; a chunk of size 0 is just passed over. Example: 100 analog samples are 400 bytes, so
// with 150 left in the open chunk, 150 come from it and 250 from the next.
bool SigrokSessionReader::readStream(Stream& s, size_t n, std::vector<uint8_t>& to,
                                     std::string& error)
{
    size_t bytes = n * s.bytesPerSample;
    to.resize(bytes);
    uint8_t* p = to.data();
    while (bytes > 0) {
        if (s.leftInChunk == 0) {
            if (s.chunk >= s.chunks.size()) {
                error = "the session's sample files end early";
                return false;
            }
            if (!m_zip.open(*s.chunks[s.chunk], *s.cursor, error))
                return false;
            s.leftInChunk = s.chunks[s.chunk]->size;
            ++s.chunk;
            continue;
        }
        const size_t take = size_t(std::min<uint64_t>(bytes, s.leftInChunk));
        if (!s.cursor->read(p, take, error))
            return false;
        p += take;
        bytes -= take;
        s.leftInChunk -= take;
    }
    return true;
}

bool SigrokSessionReader::read(size_t maxSamples, CaptureBlock& block, std::string& error)
{
    // m_samples - m_done is what is left. At the end n is 0, and the block comes back with count 0
    // and empty channel vectors.
    const size_t n = size_t(std::min<uint64_t>(maxSamples, m_samples - m_done));
    block.count = n;
    block.values.resize(m_channels.size());
    for (auto& v : block.values)
        v.resize(n);
    if (n == 0)
        return true;
    std::vector<uint8_t> logic;
    // The logic units for all probes are read once per call and shared; each analog stream is then
    // read in turn through m_buffer.
    if (!m_logic.chunks.empty() && !readStream(m_logic, n, logic, error))
        return false;
    for (size_t c = 0; c < m_channels.size(); ++c) {
        auto& out = block.values[c];
        if (m_order[c] < 0) {
            const int bit = m_logicBits[c];
            const size_t unit = m_logic.bytesPerSample;
            for (size_t i = 0; i < n; ++i)
                out[i] = (logic[i * unit + size_t(bit / 8)] >> (bit % 8)) & 1;
            continue;
        }
        if (!readStream(m_analog[size_t(m_order[c])], n, m_buffer, error))
            return false;
        for (size_t i = 0; i < n; ++i) {
            float f;
            std::memcpy(&f, m_buffer.data() + 4 * i, 4);
            out[i] = f;
        }
    }
    // m_done advances only after every channel has been read, so a failed call adds nothing to the
    // count.
    m_done += n;
    return true;
}

} // namespace rizud
