/*
 * Builds the user's message for a recorder error. Disk errors name the swap file and add the
 * disk-space note. A failed device read shows the link status in eight hex digits. The
 * shared-memory and swap-reading errors show their own number as a four-digit kernel-object code.
 */
#include "acquisition/recorder_errors.h"

#include "acquisition/acquisition_texts.h"
#include "base/text_args.h"

#include <cstdio>

namespace rizud {
namespace {

std::string hexCode(uint32_t code, int digits)
{
    char text[16];
    // The precision pads with zeros to the digit count, and a negative status cast to uint32_t
    // shows its full pattern, so -1 gives FFFFFFFF.
    std::snprintf(text, sizeof text, "%.*X", digits, code);
    return text;
}

std::string kernelObjectText(int code)
{
    return textArgs(acq_text::KernelObject, {hexCode(uint32_t(code), 4)});
}

// Negative statuses show as their 32-bit pattern, as the kit's codes did.
std::string deviceReadText(int code)
{
    return textArgs(acq_text::DeviceRead, {hexCode(uint32_t(code), 8)});
}

} // namespace

std::string recorderErrorText(RecorderStartError error, int readerStatus,
                              const std::string& swapPath)
{
    switch (error) {
    case RecorderStartError::None:
        return {};
    case RecorderStartError::DeviceReadFailed:
        return deviceReadText(readerStatus);
    case RecorderStartError::AlreadyRecording:
        return acq_text::AlreadyRecording;
    case RecorderStartError::SwapNotCreated:
        return textArgs(acq_text::SwapNotCreated, {swapPath, acq_text::DiskSpace});
    case RecorderStartError::SwapWriteFailed:
        return textArgs(acq_text::SwapWriteFailed, {swapPath, acq_text::DiskSpace});
    case RecorderStartError::NothingReceived:
        // No link status exists for this case, so its own value 8 is shown as 00000008.
        return deviceReadText(int(error));
    case RecorderStartError::SharedMemoryNotCreated:
    case RecorderStartError::SharedMemoryNotMapped:
    case RecorderStartError::SwapNotReadable:
        break;
    }
    return kernelObjectText(int(error));
}

} // namespace rizud
