#pragma once
// The whole state of one analysis run, and the steps that work on it.

#include "analysis/reserved_buffer.h"
#include "analysis/sec_params.h"
#include "analysis/sec_records.h"
#include "analysis/sec_settings.h"
#include "analysis/sec_snapshot.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace rizud {

// One secondary-voltage input: its detector state, sparks and sample buffers.
struct TSparksPrm {
    double meanBehind = 0.0;
    double meanAhead = 0.0;
    bool locked = false;
    bool pending = false;
    // The candidate slots (not "slots": Qt claims that word as a macro).
    std::vector<TSparkCandidate> candidates;
    uint32_t slotCount = 0;
    uint32_t slotIndex = 0;
    uint32_t quiet = 0;
    uint32_t absence = 0;
    bool firstSpark = true;
    uint32_t presence = 0;
    bool sparkSeen = false;
    std::vector<TSparkRec> sparks;
    double period = 0.0;

    int64_t timeout = 0;
    bool checking = false; // sequential mode: this input watches the current cylinder
    size_t cursor = 0;     // next spark not yet placed in a cycle
    ReservedBuffer<double> raw;
    ReservedBuffer<double> filtered;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0; // filter memory
};

// A run tracker of the logic channel: closes runs of one level (see sync_decoder.cpp).
struct SyncRunTracker {
    uint32_t run = 0; // length of the open run of the tracked level
};

struct TLfcLgcPrm {
    uint32_t glitch = 0;
    uint32_t minRun = 0;
    uint8_t polarity = 0; // 0 unknown, 1 active-low, 2 active-high
    uint32_t totalLow = 0;
    uint32_t totalHigh = 0;
    // Active-low pair: pulse (low runs) and gap (high runs); active-high pair mirrored.
    SyncRunTracker lowPulse, lowGap, highGap, highPulse;
    std::vector<uint32_t> lowStarts, lowWidths;
    std::vector<uint32_t> highStarts, highWidths;
    uint32_t misses = 0;
    uint32_t restart = 0;
    bool firstEntry = true;
    uint32_t cursor = 0;
    double period = 0.0;
    double pulseWeight = 0.0;
    bool locked = false;
};

struct SecProgress {
    // Called at most every 50 ms with the fraction done; returning false stops the run.
    std::function<bool(double)> callback;
};

struct TSecondaryCalcPrm {
    SecSnapshot snap;
    SecSettings settings;
    SecDerived d;
    bool online = false;
    uint64_t totalSamples = 0;

    // Buffer bookkeeping in local elements; absolute = base + local.
    uint64_t base = 0;
    int64_t validStart = 0;
    int64_t end = 0;
    int64_t next = 0;
    int64_t releasePoint = 0;
    bool seeded = false;
    bool logicWanted = false;
    ReservedBuffer<uint8_t> logic;
    size_t capacity = 0;

    std::array<TSparksPrm, 2> inputs; // 0 negative, 1 positive
    int inputCount = 1;

    double burnSum = 0.0;
    uint32_t burnCount = 0;
    double burnMean = 0.0;
    uint32_t measuredCount = 0;

    StatSet working;
    StatSet waste;
    std::array<uint32_t, kMaxCylinders> misfires{};

    TLfcLgcPrm sync;
    int64_t logicDone = 0; // local: logic samples already decoded
    std::vector<TSyncPulseRec> syncList;
    size_t nextEntry = 0;
    std::vector<TCycleRec> cycles;

    // Single-cylinder and sequential modes with two inputs.
    uint32_t learnCount = 0;
    bool learnt = false;
    double breakdownLevel = 0.0;
    double burnLevel = 0.0;

    // Sequential mode.
    bool present = false;
    bool sequenceComplete = false;
    std::array<bool, kMaxCylinders> measured{};
    int64_t checkCountdown = 0;
    std::function<void()> onCylinderChanged;

    bool aborted = false;

    int64_t local(uint64_t absolute) const { return static_cast<int64_t>(absolute - base); }
    uint64_t absolute(int64_t localIndex) const { return base + localIndex; }
    // Input that carries the working spark of an order slot.
    int inputOfSlot(int slot) const { return inputCount == 2 ? snap.polarity[slot] : 0; }
};

// Detection (spark_detector.cpp).
void resetDetector(TSecondaryCalcPrm& p, TSparksPrm& in);
void recomputeTimeout(TSecondaryCalcPrm& p, TSparksPrm& in);
void analyseInput(TSecondaryCalcPrm& p, int input, int64_t from, int64_t to);
// End of an offline run: measures the held candidate once no rival can follow it.
void finishInput(TSecondaryCalcPrm& p, int input);
// Processes the candidate pair in slots ia (older) and ib (newer) of a locked input.
void processPair(TSecondaryCalcPrm& p, TSparksPrm& in, size_t ia, size_t ib, bool firstLock);
int intervalClass(double a, double b);

// Measurement (spark_measure.cpp).
void measureSpark(TSecondaryCalcPrm& p, TSparksPrm& in, const TSparkCandidate& c);
void forcedSearch(TSecondaryCalcPrm& p, TSparksPrm& in, int64_t x);
void updatePeriod(TSparksPrm& in);

// Statistics (sec_statistics.cpp).
void enterSpark(TSecondaryCalcPrm& p, int slot, bool workingSpark, int input, int32_t index);
void resetMisfires(TSecondaryCalcPrm& p);

// Synchronisation and cycles (sync_decoder.cpp, cycle_assembly.cpp).
void decodeLogic(TSecondaryCalcPrm& p, int64_t from, int64_t to);
// End of an offline run: the newest pulse can no longer grow, so it is examined too.
void finishLogic(TSecondaryCalcPrm& p);
void recordPulse(TSecondaryCalcPrm& p, std::vector<uint32_t>& starts, std::vector<uint32_t>& widths,
                 uint32_t start, uint32_t width);
// With final set (end of an offline run) the newest entry is assembled too when its whole
// cycle lies inside the analysed data.
void assembleCycles(TSecondaryCalcPrm& p, bool final = false);

} // namespace rizud
