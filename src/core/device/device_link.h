#pragma once
// The process-wide link to the instrument: which transport is in use, and the operations the
// acquisition engines call (send a command, read the pipe, cancel, reset, read memory).
//
// Stopping an acquisition (done by the engines, which own the thread flags): set the
// stop-requested flag; if running, clear running and sleep 10 ms; if the reader thread has not
// finished, HaltPipe() cancels its pending ReadPipe (which then returns false) and sleep 10 ms;
// poll every 10 ms until the thread reports finished; ResetDevice(10); clear stop-requested.

#include "device/usb_transport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rizud {

constexpr unsigned kCommandTimeoutMs = 25;
constexpr unsigned kMemoryReadTimeoutMs = 200;
constexpr unsigned kCalibrationTimeoutMs = 25;

struct DeviceIdentity {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string product;
};

// The transport used by the operations below (replacing any previous one, which is closed).
void setDeviceTransport(std::shared_ptr<UsbTransport> transport);
std::shared_ptr<UsbTransport> deviceTransport();
// Identity that OpenDevice looks for.
void setDeviceIdentity(const DeviceIdentity& identity);
DeviceIdentity deviceIdentity();

// Installs the attach hook (which resets the configuration cache) and opens the instrument,
// waiting at most one second for it to attach.
bool OpenDevice();
void CloseDevice();
bool ResetDevice(int pauseMs);
// Sends a command (5 bytes or more) as a vendor control request. On success the range word
// and threshold it carried go to the configuration cache.
bool SendCommand(const std::vector<uint8_t>& command, unsigned timeoutMs = kCommandTimeoutMs);
// Reads exactly `size` bytes from pipe 0x81; fewer bytes is a failure. timeoutMs 0 = no limit.
// `received` (when given) gets the bytes that did arrive, failure or not: a transfer cut short
// by a timeout or an unplug still delivered them, and a recording keeps them.
bool ReadPipe(void* buffer, size_t size, unsigned timeoutMs, size_t* received = nullptr);
// Cancels a pending ReadPipe (from another thread).
bool HaltPipe();
bool DeviceAttached();
// Status and text of the last failed call.
int deviceStatus();
std::string deviceErrorText();

enum class MemoryReadMode {
    TriggeredMultiPage, // frames with a trigger
    PageWise,           // frames without a trigger
    Simple,             // logic preview with a trigger
    WithinPage,         // logic preview without a trigger
};

// Block sizes ReadDeviceMemory uses for a read, in order (exposed for tests and the simulator).
std::vector<uint32_t> memoryReadBlocks(uint32_t count, uint32_t startAddress, MemoryReadMode mode);
// The 10-byte memory read command for one block.
std::vector<uint8_t> memoryReadCommand(uint32_t page, uint32_t offset, uint32_t size);
bool ReadDeviceMemory(void* buffer, uint32_t count, uint32_t startAddress, MemoryReadMode mode);

// The 7-byte calibration read command.
std::vector<uint8_t> calibrationReadCommand();
// Reads the 2480-byte calibration record into buffer.
bool ReadCalibrationBlock(uint8_t* buffer);

} // namespace rizud
