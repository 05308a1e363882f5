#pragma once
// Why a recording did not start or how it ended badly, and the user's text for each.

#include <cstdint>
#include <string>

namespace rizud {

// The numbered values are the ones the messages show (the kernel-object code) and that older
// recordings' callers know; the others carry their details elsewhere.
enum class RecorderStartError : int {
    None = 0,
    DeviceReadFailed = 1, // the reader's transfer failed; the link status tells how
    AlreadyRecording = 2, // a second start while a recording runs
    SharedMemoryNotCreated = 3,
    SharedMemoryNotMapped = 4,
    SwapNotCreated = 5,
    SwapNotReadable = 6,
    SwapWriteFailed = 7, // also the writer error
    NothingReceived = 8,
};

// The user's text ("\r\n" between lines). readerStatus is the link status shown for
// DeviceReadFailed; swapPath names the swap file in the disk messages. Empty for None.
std::string recorderErrorText(RecorderStartError error, int readerStatus,
                              const std::string& swapPath);

} // namespace rizud
