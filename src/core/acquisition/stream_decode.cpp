/*
 * Decodes a chosen range of steps of a recorded stream into converted values and logic bits.
 * ReadStreamBlock picks the range with selectedSamples and finds its first byte at 1.5 bytes per
 * sample. It folds each channel's scale, shift and inversion into per-slot coefficients. It then
 * passes a byte window to decodeStreamSteps, either copied out of the wrapping ring or mapped from
 * the swap file. The output holds OutCount values per slot.
 */
#include "acquisition/stream_decode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rizud {
namespace {

int64_t roundEven(double v)
{
    // In the default rounding mode nearbyint sends halves to even, so 22.5 gives 22 and 4.5 gives
    // 4.
    return static_cast<int64_t>(std::nearbyint(v));
}

uint64_t startByte(int n, int64_t first)
{
    // A step of n samples takes n * 1.5 bytes, so with 3 channels step 5 starts at round(22.5) =
    // 22.
    return static_cast<uint64_t>(roundEven(n * 1.5 * static_cast<double>(first)));
}

} // namespace

uint32_t SamplesForBytes(const TAdcStreamSetup& setup, uint64_t b)
{
    const uint64_t s = setup.StepBytes;
    const uint64_t p = setup.PairBytesPlus;
    const uint64_t q = setup.StepBytesPlus;
    if (s == 0)
        return 0;
    // c is the bytes of all whole StepBytes units but the last, each worth two samples, and the
    // tail adds up to three more by thresholds. For example, with StepBytes 9, PairBytesPlus 5,
    // StepBytesPlus 10 and 30 bytes, c is 18, and 30 reaches 28 but not 32, so the result is 4 + 2
    // = 6.
    const uint64_t c = b < s ? 0 : s * (b / s - 1);
    uint64_t extra = 0;
    if (b >= s + c + p)
        extra = 3;
    else if (b >= c + q)
        extra = 2;
    else if (b >= c + p)
        extra = 1;
    return static_cast<uint32_t>(2 * c / s + extra);
}

void selectedSamples(const TStreamReadRequest& r, int64_t v, int64_t& first, int64_t& last)
{
    switch (r.SelectMode) {
    case 1:
        // Mode 1 takes fractions of the total widened by 10 samples on each side, mode 2 the last
        // Last samples, and any other mode First and Last as given. Reversed bounds are then
        // swapped and both clamped to [0, v].
        first = std::max<int64_t>(0, roundEven(double(v) * r.FracFirst) - 10);
        last = roundEven(double(v) * r.FracLast) + 10;
        break;
    case 2:
        first = r.Last >= v ? 0 : v - r.Last;
        last = v;
        break;
    default:
        first = r.First;
        last = r.Last;
        break;
    }
    if (last < first)
        std::swap(first, last);
    first = std::clamp<int64_t>(first, 0, v);
    last = std::clamp<int64_t>(last, 0, v);
}

void applyConversions(TStreamReadRequest& request, const ChannelConversions& conversions)
{
    for (size_t ch = 0; ch < conversions.size(); ++ch) {
        request.Scale[ch] = conversions[ch].decodeScale();
        request.Shift[ch] = conversions[ch].decodeShift();
    }
}

bool ReadStreamBlock(TStreamReadRequest& r)
{
    if (r.Allocate) {
        r.OutValues.clear();
        r.OutLogic.clear();
    }
    if (!r.Setup)
        return false;
    const TAdcStreamSetup& setup = *r.Setup;
    const int n = std::clamp<int>(setup.ChannelCount, 1, 8);
    const uint64_t u = r.SourceKind == StreamSource::Ring ? r.MemoryBytes : r.FileBytes;
    int64_t v = r.TotalSamples;
    // Without a given total, the setup's SampleCount is used, or else the count that the source's
    // bytes hold.
    if (v == 0)
        v = setup.SampleCount != 0 ? setup.SampleCount : SamplesForBytes(setup, u);

    int64_t first = 0;
    int64_t last = 0;
    selectedSamples(r, v, first, last);
    r.OutFirst = static_cast<int32_t>(first);
    r.OutLast = static_cast<int32_t>(last);
    r.OutCount = static_cast<int32_t>(last - first);
    if (r.OutCount <= 0)
        return false;

    // With an odd channel count an odd step starts mid-byte. For n = 3, step 5 would start at byte
    // 22.5, so reading begins at step 4 and skip is passed on to the decoder.
    const bool skip = (first & 1) && (n & 1);
    const uint64_t t = startByte(n, skip ? first - 1 : first);
    const size_t valueCount = size_t(r.OutCount) * size_t(n);
    if (r.Allocate || r.OutValues.size() < valueCount || r.OutLogic.size() < size_t(r.OutCount)) {
        try {
            r.OutValues.resize(std::max(r.OutValues.size(), valueCount));
            r.OutLogic.resize(std::max(r.OutLogic.size(), size_t(r.OutCount)));
        } catch (...) {
            r.OutValues = {};
            r.OutLogic = {};
            return false;
        }
    }

    StreamCoefficients coef{};
    for (int s = 0; s < n; ++s) {
        double oa = setup.OffsetA[s], ob = setup.OffsetB[s];
        double ga = setup.GainA[s], gb = setup.GainB[s];
        const int ch = setup.SlotChannel[s] & 7;
        // A zero Scale leaves the slot's calibration as it is; otherwise offset and gain are taken
        // through value * Scale + Shift.
        if (r.Scale[ch] != 0) {
            oa = r.Shift[ch] + r.Scale[ch] * oa;
            ob = r.Shift[ch] + r.Scale[ch] * ob;
            ga *= r.Scale[ch];
            gb *= r.Scale[ch];
        }
        if (r.Invert[s]) {
            oa = -oa;
            ob = -ob;
            ga = -ga;
            gb = -gb;
        }
        coef.offsetA[s] = oa;
        coef.offsetB[s] = ob;
        coef.gainA[s] = ga;
        coef.gainB[s] = gb;
    }

    const uint64_t wantEnd =
        std::min<uint64_t>(static_cast<uint64_t>(roundEven(n * 1.5 * double(last + 1))) + 4, u);
    const size_t window = wantEnd > t ? size_t(wantEnd - t) : 0;

    if (r.SourceKind == StreamSource::Ring) {
        if (!r.Memory || r.RingSize == 0)
            return false;
        // Copy the stretch out of the ring (it may wrap) and decode it linearly.
        std::vector<uint8_t> tmp;
        try {
            tmp.resize(window);
        } catch (...) {
            return false;
        }
        const uint64_t ring = r.RingSize;
        // The copy runs to the ring's end, then continues from position 0 where the stretch wraps.
        uint64_t src = (r.DataOffset + t) % ring;
        size_t done = 0;
        while (done < window) {
            const size_t part = std::min<uint64_t>(window - done, ring - src);
            std::memcpy(tmp.data() + done, r.Memory + src, part);
            done += part;
            src = 0;
        }
        decodeStreamSteps(tmp.data(), window, n, coef, skip, r.OutCount, r.OutValues.data(),
                          r.OutLogic.data());
        return true;
    }

    if (r.FileHandle < 0)
        return false;
    // A growing file is waited on until it holds u bytes; a refused wait fails the read.
    if (r.SourceKind == StreamSource::GrowingFile && r.Waiter && !r.Waiter->waitForBytes(u))
        return false;
    // Map only the needed window; never past the file's real end (that would fault).
    struct stat st {};
    if (::fstat(r.FileHandle, &st) != 0)
        return false;
    const uint64_t fileEnd = static_cast<uint64_t>(st.st_size);
    const uint64_t begin = r.DataOffset + t;
    const uint64_t end = std::min<uint64_t>(r.DataOffset + wantEnd, fileEnd);
    if (end <= begin)
        return false;
    const uint64_t gran = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // mmap needs a page-aligned offset, so the map starts at the page holding begin. With
    // 4096-byte pages and begin 10000 it maps from 8192 and decodes from 1808 bytes in.
    const uint64_t mapStart = begin / gran * gran;
    const size_t mapLen = size_t(end - mapStart);
    void* map = ::mmap(nullptr, mapLen, PROT_READ, MAP_SHARED, r.FileHandle, off_t(mapStart));
    if (map == MAP_FAILED)
        return false;
    decodeStreamSteps(static_cast<const uint8_t*>(map) + (begin - mapStart), size_t(end - begin), n,
                      coef, skip, r.OutCount, r.OutValues.data(), r.OutLogic.data());
    ::munmap(map, mapLen);
    return true;
}

int StreamChannelSlot(int channel, const TStreamReadRequest& r)
{
    if (!r.Setup)
        return 0;
    const int n = std::clamp<int>(r.Setup->ChannelCount, 0, 8);
    for (int s = 0; s < n; ++s)
        if (r.Setup->SlotChannel[s] == channel)
            return s;
    return 0;
}

int StreamChannelOffset(int channel, const TStreamReadRequest& r)
{
    // Values are grouped by slot, OutCount each, so slot 2 of a 100-step read starts at index 200.
    return StreamChannelSlot(channel, r) * r.OutCount;
}

} // namespace rizud
