#pragma once
// The recorder's flags and counters, grouped by the thread that writes them. The others only
// read them (the interface thread resets them while no worker runs).

#include "acquisition/recorder_errors.h"

#include <atomic>
#include <cstdint>

namespace rizud {

// Written by the reader thread, which moves the instrument's stream into the ring.
struct RecorderReaderState {
    std::atomic<bool> running{false};
    std::atomic<bool> finished{true};
    std::atomic<int> error{0}; // link status of the failed transfer
    std::atomic<bool> commandSent{false};
    std::atomic<uint64_t> writePos{0}; // ring position of the next read
    std::atomic<uint64_t> received{0};
    std::atomic<bool> triggerTaken{false};
    std::atomic<uint64_t> peakBacklog{0};
    std::atomic<uint64_t> ringFullWaits{0};
    std::atomic<uint64_t> ringWaitedUs{0};
    std::atomic<uint64_t> ringLongestWaitUs{0};
    std::atomic<uint32_t> startTick{0};
    std::atomic<uint32_t> endTick{0};

    // Before a start: no bytes, no trigger, no error, no waits.
    void reset()
    {
        error = 0;
        commandSent = false;
        writePos = 0;
        received = 0;
        triggerTaken = false;
        peakBacklog = 0;
        ringFullWaits = 0;
        ringWaitedUs = 0;
        ringLongestWaitUs = 0;
    }
};

// Written by the writer thread, which searches the trigger and spools the ring to the swap file.
struct RecorderWriterState {
    std::atomic<bool> running{false};
    std::atomic<bool> finished{true};
    std::atomic<RecorderStartError> error{RecorderStartError::None};
    std::atomic<uint64_t> readPos{0}; // ring position of the next write
    std::atomic<uint64_t> written{0};
    std::atomic<uint64_t> triggerOffset{0};
    std::atomic<uint64_t> searchFloor{0};  // bytes before it are no longer searched
    std::atomic<bool> triggerFound{false}; // the reader clears it when it takes the trigger
    std::atomic<bool> searching{false};
    std::atomic<uint64_t> dataRequest{0}; // set by decoders waiting for the swap file
    std::atomic<bool> dataRequested{false};

    // Before a start: nothing written, the search on when a trigger is wanted.
    void reset(bool needTrigger)
    {
        error = RecorderStartError::None;
        readPos = 0;
        written = 0;
        triggerOffset = 0;
        searchFloor = 0;
        triggerFound = false;
        searching = needTrigger;
        dataRequest = 0;
        dataRequested = false;
    }
};

// Written by the draw thread, which paces the interface's redraws.
struct RecorderDrawState {
    std::atomic<bool> running{false};
    std::atomic<bool> allowed{false}; // the interface has drawn and may draw again
    std::atomic<bool> timerElapsed{true};
    std::atomic<int64_t> timerStart{-1};

    // At the launch: running, and the first redraw allowed unless a trigger is awaited.
    void reset(bool needTrigger)
    {
        running = true;
        allowed = !needTrigger;
        timerElapsed = true;
        timerStart = -1;
    }
};

} // namespace rizud
