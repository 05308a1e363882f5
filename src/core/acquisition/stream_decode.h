#pragma once
// Decoding any stretch of a recorder stream (packed 12-bit pairs) into per-slot values and one
// logic-input state per time step. Works on the live ring, the growing swap file or a finished
// file.

#include "catalogs/channel_conversion.h"
#include "device/adc_setup.h"

#include <cstdint>
#include <vector>

namespace rizud {

// Lets a decoder of the growing swap file wait until the writer has put enough bytes there.
class StreamDataWaiter {
public:
    virtual ~StreamDataWaiter() = default;
    // True once at least `bytes` stream bytes are in the file (waits a bounded time).
    virtual bool waitForBytes(uint64_t bytes) = 0;
};

// Where a stream is read from; the request's byte holds one of these.
enum class StreamSource : uint8_t { Ring = 1, GrowingFile = 2, File = 3 };

// An open POSIX file descriptor (the request's FileHandle field; not the FileHandle class,
// which owns one).
using FileDescriptor = int;

struct TStreamReadRequest {
    const TAdcStreamSetup* Setup = nullptr;
    StreamSource SourceKind = StreamSource::File;
    FileDescriptor FileHandle = -1;  // the file to map (all sources but the ring)
    uint32_t DataOffset = 0;         // position of the stream in the file (or in the ring)
    uint32_t FileBytes = 0;          // stream bytes available in the file
    const uint8_t* Memory = nullptr; // ring base (kind 1)
    uint32_t RingSize = 0;
    uint32_t MemoryBytes = 0;  // stream bytes available in the ring
    uint32_t TotalSamples = 0; // 0: the setup's SampleCount, else computed from the bytes
    uint8_t SelectMode = 0;    // 0 First..Last, 1 fractions with a margin, 2 the last `Last`
    int32_t First = 0;
    int32_t Last = 0;
    double FracFirst = 0;
    double FracLast = 0;
    double Scale[kAnalogChannels] = {}; // per channel: sensor factor, 0 = none
    double Shift[kAnalogChannels] = {}; // per channel: sensor offset
    bool Invert[kAnalogChannels] = {};  // per slot
    int32_t OutFirst = 0;
    int32_t OutLast = 0; // exclusive
    int32_t OutCount = 0;
    bool Allocate = true;
    std::vector<double> OutValues;      // OutCount values per slot, slot blocks one after another
    std::vector<uint8_t> OutLogic;      // one byte per time step
    StreamDataWaiter* Waiter = nullptr; // kind 2: who to ask for more written bytes
};

// Samples per channel held in `bytes` bytes of the stream.
uint32_t SamplesForBytes(const TAdcStreamSetup& setup, uint64_t bytes);

bool ReadStreamBlock(TStreamReadRequest& request);

// The samples [first, last) the request's selection picks out of v samples per channel.
void selectedSamples(const TStreamReadRequest& request, int64_t v, int64_t& first, int64_t& last);

// Scale and Shift of the request from the channels' conversions.
void applyConversions(TStreamReadRequest& request, const ChannelConversions& conversions);

// Slot of the channel among the first ChannelCount slots, 0 when absent.
int StreamChannelSlot(int channel, const TStreamReadRequest& request);
// Index of the channel's block in OutValues.
int StreamChannelOffset(int channel, const TStreamReadRequest& request);

// The decoding loop on a plain byte window; exposed for the benchmarks. `bytes` points at the
// first pair of the first step decoded, `available` bytes may be read from there. When
// skipFirstStep is set one extra leading step is decoded and dropped.
struct StreamCoefficients {
    double offsetA[8];
    double offsetB[8];
    double gainA[8];
    double gainB[8];
};
void decodeStreamSteps(const uint8_t* bytes, size_t available, int channels,
                       const StreamCoefficients& coef, bool skipFirstStep, int32_t steps,
                       double* outValues, uint8_t* outLogic);

} // namespace rizud
