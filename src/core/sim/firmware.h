#pragma once
// A model of the instrument's firmware: it takes the commands the program sends, records
// into 64 KiB pages of device memory, and fills the bulk pipe with replies and the stream.
// Not thread-safe; the simulated transport serialises access.

#include "device/calibration.h"
#include "sim/firmware_decoding.h"
#include "sim/signal_source.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace rizud::sim {

constexpr int kInputCount = 9; // analog 0..7, logic input 8

// What the last frame or logic acquisition recorded, for tests.
struct FrameTruth {
    bool triggered = false; // the trigger condition was found (or none was asked)
    uint32_t length = 0;    // samples per slot (words for a logic frame)
    uint32_t preTrigger = 0;
    uint32_t frameBytes = 0;
    uint32_t startAddress = 0;   // where the frame starts in device memory
    std::vector<uint16_t> words; // the frame's sample words in recording order
};

class Firmware {
public:
    Firmware();

    // The calibration record the instrument holds; erased makes it read as all 0xFF.
    void setCalibration(const CalibrationRecord& record) { m_record = record; }
    const CalibrationRecord& calibration() const { return m_record; }
    void setErasedCalibration(bool erased) { m_erased = erased; }
    // The trigger address reply with its high byte latched twice, one copy stale: the first
    // when the low byte is below kTriggerHighCopyLowByte, the second otherwise (the program
    // picks the good one, see device/trigger_address.h).
    void setAddressRace(bool race) { m_addressRace = race; }
    // Tables the simulated converters follow (the nominal ones when the record is erased).
    const CalibrationTables& physics() const;

    void setSource(int input, std::shared_ptr<SignalSource> source);
    double voltage(int input, double t);

    // Power-up state after attach: ranges 0, threshold 0xC000, nothing pending.
    void powerUp();
    // Device reset: ends streaming and drops pending replies.
    void reset();

    // One control request as command bytes; false when the firmware rejects it (a stall).
    bool handleCommand(const std::vector<uint8_t>& command);

    // Pipe contents: queued reply bytes, or the stream when one runs.
    size_t pendingReplyBytes() const { return m_reply.size(); }
    size_t takeReply(uint8_t* out, size_t size);
    bool streaming() const { return m_streaming; }
    double streamPairRate() const { return m_pairRate; }
    // Signal time the last command's acquisition took until its reply (0 for other commands).
    double replyDelay() const { return m_replyDelay; }
    void produceStream(uint8_t* out, size_t size);
    uint64_t streamBytesProduced() const { return m_streamBytes; }

    // Ground truth.
    const FrameTruth& lastFrame() const { return m_frame; }
    // 16-bit counts of the stream's samples (A, B of each pair; B carries the logic bit 4),
    // kept for the first truthLimit samples.
    const std::vector<uint16_t>& streamTruth() const { return m_streamTruth; }
    void setStreamTruthLimit(size_t limit) { m_truthLimit = limit; }
    std::array<uint8_t, 4> rangeWord() const { return m_rangeWord; }
    uint16_t threshold() const { return m_threshold; }
    const std::vector<uint8_t>& lastCommand() const { return m_lastCommand; }

private:
    bool frameCommand(const std::vector<uint8_t>& c);
    bool logicCommand(const std::vector<uint8_t>& c);
    bool streamCommand(const std::vector<uint8_t>& c);
    bool memoryCommand(const std::vector<uint8_t>& c);
    void calibrationCommand();

    uint16_t analogCounts(int channel, int converterB, double t);
    uint16_t logicCounts(double t);
    bool comparator(double t);
    uint8_t* page(uint32_t index);
    void layOut(const std::vector<uint8_t>& bytes, uint32_t startAddress, MemoryLayout layout);
    void queueReply(std::initializer_list<uint8_t> bytes);

    CalibrationRecord m_record;
    bool m_erased = false;
    bool m_addressRace = false;
    std::array<std::shared_ptr<SignalSource>, kInputCount> m_sources;
    std::array<uint8_t, 4> m_rangeWord{};
    uint16_t m_threshold = 0xC000;
    std::vector<std::vector<uint8_t>> m_pages;
    std::deque<uint8_t> m_reply;
    uint32_t m_acquisitions = 0;
    FrameTruth m_frame;
    std::vector<uint8_t> m_lastCommand;
    double m_replyDelay = 0;

    // Stream state.
    bool m_streaming = false;
    double m_pairRate = 0;
    std::vector<std::array<int, 2>> m_streamMux;
    uint64_t m_pairIndex = 0;
    uint64_t m_streamBytes = 0;
    std::array<uint8_t, 3> m_pairBytes{};
    int m_pairBytePos = 3;
    uint8_t m_prevLow = 0;
    std::vector<uint16_t> m_streamTruth;
    size_t m_truthLimit = 1u << 20;
};

// A calibration record distinguishable from the program's built-in one.
CalibrationRecord simulatorCalibration();

} // namespace rizud::sim
