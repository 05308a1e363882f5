/*
 * Test helpers built around CaptureSource. MemoryCapture serves fixed per-channel sample arrays in
 * blocks of a requested size. readTwice drains any source twice, rewinding before each pass, so a
 * second pass must repeat the first. The ImportedRecording fixture imports a known MemoryCapture
 * into a recording file, reads it back whole, and keeps the file content, handle, opened recording
 * and decoded samples as members for the tests. openDamaged copies that content with a shortened
 * stream, so a second RecordingBlocks opens over it and then fails while decoding.
 */
#pragma once
// What the interop tests share: a capture held in memory with exactly known values, reading a
// capture whole, and a recording imported from a known capture.

#include "../files/test_files_support.h"
#include "files/data_file_reader.h"
#include "interop/capture_source.h"
#include "interop/recording_blocks.h"
#include "interop/recording_import.h"
#include "interop/sigrok_session_writer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rizud::test {

class MemoryCapture : public CaptureSource {
public:
    MemoryCapture(std::vector<CaptureChannel> channels, std::vector<std::vector<double>> values,
                  double rate, double startTime = 0)
        : m_values(std::move(values))
    {
        // m_channels, m_rate and m_startTime belong to CaptureSource. A constructor's initialiser
        // list only takes this class's own members, so they are assigned in the body.
        m_channels = std::move(channels);
        m_rate = rate;
        m_startTime = startTime;
    }

    // Rewinding only resets the read position; the held values never change, so every pass yields
    // the same samples.
    bool rewind(std::string&) override
    {
        m_pos = 0;
        return true;
    }

    bool read(size_t maxSamples, CaptureBlock& block, std::string&) override
    {
        // The sample count is taken from the first channel, so every channel is treated as that
        // long. With no channels, total is 0 and every read gives an empty block.
        const size_t total = m_values.empty() ? 0 : m_values.front().size();
        // Example: 5 samples with maxSamples 3 give blocks of 3, then 2, then 0. The zero count is
        // what ends a reader's loop.
        block.count = std::min(maxSamples, total - m_pos);
        // The block keeps one vector per channel even when count is 0, so callers can index every
        // channel of the last, empty block.
        block.values.resize(m_values.size());
        for (size_t c = 0; c < m_values.size(); ++c)
            block.values[c].assign(m_values[c].begin() + long(m_pos),
                                   m_values[c].begin() + long(m_pos + block.count));
        m_pos += block.count;
        return true;
    }

private:
    std::vector<std::vector<double>> m_values;
    size_t m_pos = 0;
};

// Reads every block twice (as the importer does); false with the error of the failing pass.
inline bool readTwice(CaptureSource& src, std::vector<std::vector<double>>& values,
                      std::string& error)
{
    // Each pass starts from cleared per-channel vectors, so only the second pass is returned. A
    // source that cannot rewind or repeat itself shows up as a failure or as wrong values.
    for (int pass = 0; pass < 2; ++pass) {
        values.assign(src.channels().size(), {});
        if (!src.rewind(error))
            return false;
        CaptureBlock block;
        do {
            // A block size of 3 makes most reads end in the middle of a chunk or a row, so the
            // sources' block boundaries are crossed many times.
            if (!src.read(3, block, error))
                return false;
            for (size_t c = 0; c < block.values.size(); ++c)
                values[c].insert(values[c].end(), block.values[c].begin(), block.values[c].end());
        } while (block.count > 0);
    }
    return true;
}

class ImportedRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        // More samples than one session chunk, and a start before the trigger.
        const size_t n = kSigrokChunkSamples + 1234;
        // a and b are slow waves at different scales. l alternates between 0 and 1 every 1000
        // samples; for example, i = 999 gives 0 and i = 1000 gives 1.
        std::vector<double> a(n), b(n), l(n);
        for (size_t i = 0; i < n; ++i) {
            a[i] = 1.5 * std::sin(0.001 * double(i));
            b[i] = 12 * std::cos(0.0003 * double(i));
            l[i] = (i / 1000) % 2;
        }
        // A start of -0.05 s at 20000 samples per second puts 1000 samples before time zero.
        MemoryCapture capture({{"Канал 1", "V", false}, {"B", "V", false}, {"L", "", true}},
                              {a, b, l}, 20000, -0.05);
        std::vector<std::string> notes;
        std::string error;
        ASSERT_TRUE(importCapture(capture, {}, dir.path("in.qx"), notes, error)) << error;
        ASSERT_TRUE(ReadDataFile(dir.path("in.qx"), content, error, &file)) << error;
        const ChannelConversions views;
        ASSERT_TRUE(rec.open(content, file, views, 0, 1, 0, error)) << error;
        // Reads every sample from 0 in one call, so values and logic hold the whole recording as
        // the program shows it. This is the reference the export tests compare against.
        ASSERT_TRUE(rec.read(0, uint32_t(rec.samples()), values, logic, error)) << error;
    }

    // Everything the reader gives, in capture channel order.
    static std::vector<std::vector<double>> readAll(CaptureSource& src)
    {
        // One vector per channel of the source, so the result follows the source's channel order.
        std::vector<std::vector<double>> all(src.channels().size());
        std::string error;
        CaptureBlock block;
        EXPECT_TRUE(src.rewind(error));
        do {
            // Up to 100000 samples per read, so a whole file comes in a few blocks; the loop stops
            // at the first empty block.
            EXPECT_TRUE(src.read(100000, block, error)) << error;
            for (size_t c = 0; c < all.size(); ++c)
                all[c].insert(all[c].end(), block.values[c].begin(), block.values[c].end());
        } while (block.count > 0);
        return all;
    }

    // The same recording with its stream cut short: decoding fails part way.
    bool openDamaged(RecordingBlocks& broken)
    {
        // Works on a copy so content stays intact. damaged is a fixture member, so it lives as
        // long as the fixture.
        damaged = content;
        // Claiming only 100 bytes of stream lets open succeed, while decoding the samples fails
        // part way.
        damaged.streamSetup.StreamBytes = 100;
        damaged.dataBytes = 100;
        const ChannelConversions views;
        std::string error;
        return broken.open(damaged, file, views, 0, 1, 0, error);
    }

    TempFolder dir;
    DataFileContent content;
    DataFileContent damaged;
    FileHandle file;
    RecordingBlocks rec;
    std::vector<std::vector<double>> values;
    std::vector<uint8_t> logic;
};

} // namespace rizud::test
