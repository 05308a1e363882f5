#pragma once
// Reads a sigrok session (format version 2): its logic probes and float32 analog channels,
// chunk file after chunk file, with every size checked against the metadata before use.

#include "interop/capture_source.h"
#include "interop/zip_archive.h"

#include <cstdint>
#include <memory>

namespace rizud {

class SigrokSessionReader : public CaptureSource {
public:
    bool openFile(const std::string& path, std::string& error);
    // The bytes must outlive the reader (fuzzing, tests).
    bool openBytes(const uint8_t* data, size_t size, std::string& error);

    uint64_t sampleCount() const { return m_samples; }
    uint64_t knownSamples() const override { return m_samples; }

    bool rewind(std::string& error) override;
    bool read(size_t maxSamples, CaptureBlock& block, std::string& error) override;

private:
    // The chunk files of one logic capture file or one analog channel, read in order.
    struct Stream {
        std::vector<const ZipReader::Entry*> chunks;
        size_t bytesPerSample = 0;
        size_t chunk = 0;         // next chunk to open
        uint64_t leftInChunk = 0; // bytes of the open chunk not yet read
        std::unique_ptr<ZipReader::Cursor> cursor = std::make_unique<ZipReader::Cursor>();
    };

    bool describe(std::string& error);
    bool readStream(Stream& s, size_t n, std::vector<uint8_t>& to, std::string& error);

    ZipReader m_zip;
    Stream m_logic;
    std::vector<int> m_logicBits; // per logic capture channel: its bit in the logic unit
    std::vector<Stream> m_analog;
    std::vector<int> m_order; // per capture channel: -1 logic, else its analog stream
    uint64_t m_samples = 0;
    uint64_t m_done = 0;
    std::vector<uint8_t> m_buffer;
};

} // namespace rizud
