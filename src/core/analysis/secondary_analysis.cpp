/*
 * Drives one analysis run over a sample source. start builds a fresh parameter record from the
 * setup and reserves raw and filtered buffers per input, plus a logic buffer when General mode
 * triggers on the logic channel. feed pulls samples in blocks of at most kOfflineBlock, and each
 * block goes through readBlock (copy and filter), processBlock (sliding means and spark detection
 * up to one mean window before the end, then cycle assembly) and releaseBlock (dropping samples
 * nothing pending can still need). Buffer indices are local: base is the absolute sample at local
 * 0, and makeRoom shifts the data down when the buffers would overflow. runOffline repeats feed
 * over a finished recording, then calls finish.
 */
#include "analysis/secondary_analysis.h"

#include "analysis/start_checks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace rizud {

SecondaryAnalysis::SecondaryAnalysis() : m_prm(std::make_unique<TSecondaryCalcPrm>())
{
}

SecondaryAnalysis::~SecondaryAnalysis()
{
    stop();
}

bool SecondaryAnalysis::start(const SecRunSetup& setup, ResultList& list)
{
    // Frees the previous run's buffers before the record is replaced; the new record replaces all
    // state of the previous run.
    stop();
    m_prm = std::make_unique<TSecondaryCalcPrm>();
    TSecondaryCalcPrm& p = *m_prm;
    p.snap = setup.snap;
    p.settings = setup.settings;
    p.online = setup.online;
    p.totalSamples = setup.totalSamples;
    p.base = setup.firstSample;
    p.d = SecDerived::compute(setup.sampleRate, p.snap, p.settings, setup.negativePrefix);
    p.inputCount = p.snap.twoInputs ? 2 : 1;
    p.logicWanted = p.snap.mode == SecMode::General && p.snap.chTrigger == kLogicChannel;
    p.capacity = setup.bufferSamples;
    // A zero mean window or zero capacity fails the start before any reservation is attempted.
    bool ok = p.d.meanWin > 0 && p.capacity > 0;
    for (int k = 0; ok && k < p.inputCount; ++k) {
        TSparksPrm& in = p.inputs[k];
        ok = in.raw.reserve(p.capacity) && in.filtered.reserve(p.capacity);
        // General mode collects one slot per cylinder before locking, and the other modes collect
        // 3. candidates has one entry more than slotCount because the newest candidate sits at
        // index slotCount.
        in.slotCount = p.snap.mode == SecMode::General ? p.snap.cylinders : 3;
        in.candidates.assign(in.slotCount + 1, TSparkCandidate{});
        recomputeTimeout(p, in);
    }
    if (ok && p.logicWanted)
        ok = p.logic.reserve(p.capacity);
    if (!ok) {
        // Frees whatever was reserved before the failure.
        stop();
        list.addError(sec_text::kStartFailed);
        return false;
    }
    p.sync.glitch = static_cast<uint32_t>(p.d.syncGlitch);
    p.sync.minRun = static_cast<uint32_t>(p.d.syncMinRun);
    // Sequential mode begins by checking the input that carries the current slot.
    if (p.snap.mode == SecMode::Sequential) {
        p.inputs[p.inputOfSlot(p.snap.currentSlot)].checking = true;
        p.checkCountdown = p.d.checkStep;
    }
    m_running = true;
    return true;
}

void SecondaryAnalysis::stop()
{
    if (!m_prm)
        return;
    for (auto& in : m_prm->inputs) {
        in.raw.free();
        in.filtered.free();
    }
    m_prm->logic.free();
    m_running = false;
}

bool SecondaryAnalysis::makeRoom(uint64_t count)
{
    TSecondaryCalcPrm& p = *m_prm;
    // The common case: the block fits after end without moving anything.
    if (static_cast<uint64_t>(p.end) + count <= p.capacity)
        return true;
    // Move what is still valid to the start of every buffer and shift the bookkeeping.
    const int64_t shift = p.validStart;
    // Only samples from validStart onward are kept, so the block is refused when even these plus
    // the block exceed capacity, e.g. capacity 100, end 90, validStart 20, count 40: 70 + 40 >
    // 100.
    if (static_cast<uint64_t>(p.end - shift) + count > p.capacity)
        return false;
    for (int k = 0; k < p.inputCount; ++k) {
        p.inputs[k].raw.moveToStart(shift, p.end);
        p.inputs[k].filtered.moveToStart(shift, p.end);
    }
    if (p.logicWanted)
        p.logic.moveToStart(shift, p.end);
    // Every local index drops by shift while base rises by the same amount, so absolute positions
    // (base + local) stay unchanged.
    p.base += shift;
    p.end -= shift;
    p.next -= shift;
    p.logicDone -= shift;
    p.validStart = 0;
    p.releasePoint = std::max<int64_t>(0, p.releasePoint - shift);
    for (int k = 0; k < p.inputCount; ++k) {
        // The stretch from the new end to capacity is released; readBlock commits each buffer
        // again up to its new end.
        p.inputs[k].raw.release(p.end, p.capacity);
        p.inputs[k].filtered.release(p.end, p.capacity);
    }
    if (p.logicWanted)
        p.logic.release(p.end, p.capacity);
    return true;
}

SecondaryAnalysis::ReadResult SecondaryAnalysis::readBlock(SecBlockSource& source, uint64_t count)
{
    TSecondaryCalcPrm& p = *m_prm;
    // A buffer that cannot take the block is a processing failure, not the reader's.
    if (!makeRoom(count))
        return ReadResult::BufferFailed;
    SecReadRequest req;
    // The request starts at the absolute sample after the last one held.
    req.first = p.base + p.end;
    req.count = count;
    req.channels[0] = p.snap.chNegative;
    req.invert[0] = true;
    // -1 asks for no second channel when the run uses one input.
    req.channels[1] = p.inputCount == 2 ? p.snap.chPositive : -1;
    req.logic = p.logicWanted;
    if (!source.read(req, m_block))
        return ReadResult::SourceFailed;
    const FilterRow& row = filterRowFor(p.d.fs);
    const size_t newEnd = static_cast<size_t>(p.end + count);
    for (int k = 0; k < p.inputCount; ++k) {
        TSparksPrm& in = p.inputs[k];
        if (!m_block.values[k])
            return ReadResult::SourceFailed;
        if (!in.raw.commit(newEnd) || !in.filtered.commit(newEnd))
            return ReadResult::BufferFailed;
        double* raw = in.raw.data() + p.end;
        double* filt = in.filtered.data() + p.end;
        const double* src = m_block.values[k];
        // The filter's last two inputs and outputs are kept per input between blocks, so filtering
        // continues across block boundaries instead of restarting.
        double x1 = in.x1, x2 = in.x2, y1 = in.y1, y2 = in.y2;
        const double b1 = row.b1, a1 = row.a1, a2 = row.a2;
        for (uint64_t i = 0; i < count; ++i) {
            const double x = src[i];
            // Everything but the a1 term is known a sample ahead, so the recursion's
            // critical path is one multiply and one subtraction.
            const double t = x + b1 * x1 + x2 - a2 * y2;
            const double y = t - a1 * y1;
            raw[i] = x;
            filt[i] = y;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
        }
        in.x1 = x1;
        in.x2 = x2;
        in.y1 = y1;
        in.y2 = y2;
    }
    if (p.logicWanted) {
        if (!m_block.logic)
            return ReadResult::SourceFailed;
        if (!p.logic.commit(newEnd))
            return ReadResult::BufferFailed;
        std::copy(m_block.logic, m_block.logic + count, p.logic.data() + p.end);
    }
    // end advances only after every buffer holds the whole block.
    p.end = static_cast<int64_t>(newEnd);
    return ReadResult::Ok;
}

void SecondaryAnalysis::processBlock()
{
    TSecondaryCalcPrm& p = *m_prm;
    const int64_t w = p.d.meanWin;
    // Seeding waits for two mean windows: the behind mean covers local 0..w-1 and the ahead mean
    // covers w..2w-1, so analysis starts at local w.
    if (!p.seeded) {
        if (p.end < 2 * w)
            return;
        for (int k = 0; k < p.inputCount; ++k) {
            TSparksPrm& in = p.inputs[k];
            double behind = 0.0, ahead = 0.0;
            for (int64_t i = 0; i < w; ++i) {
                behind += in.raw[i];
                ahead += in.raw[w + i];
            }
            in.meanBehind = behind / w;
            in.meanAhead = ahead / w;
        }
        p.next = w;
        p.seeded = true;
    }
    // Analysis stops w samples before end because the ahead mean at sample i reads raw[i + w].
    const int64_t to = p.end - w;
    if (to > p.next) {
        for (int k = 0; k < p.inputCount; ++k)
            analyseInput(p, k, p.next, to);
        p.next = to;
    }
    if (p.logicWanted) {
        // Logic decoding follows the analogue inputs up to the same point before the cycles are
        // assembled.
        decodeLogic(p, p.logicDone, p.next);
        p.logicDone = p.next;
    }
    assembleCycles(p);
}

void SecondaryAnalysis::releaseBlock()
{
    TSecondaryCalcPrm& p = *m_prm;
    // The oldest sample still needed is the earliest of the analysis point, each input's held
    // candidate (when locked) or first collected candidate (while collecting), and the logic
    // decoding point.
    int64_t keep = p.next;
    for (int k = 0; k < p.inputCount; ++k) {
        const TSparksPrm& in = p.inputs[k];
        int64_t oldest = p.next;
        if (in.locked)
            oldest = p.local(in.candidates[in.slotCount - 1].position);
        else if (in.slotIndex > 0)
            oldest = p.local(in.candidates[0].position);
        keep = std::min(keep, oldest);
    }
    if (p.logicWanted)
        keep = std::min<int64_t>(keep, static_cast<int64_t>(p.logicDone));
    // A margin of two maximal cycles is kept behind that point, e.g. keep 50000 and cycleMax 10000
    // give a release point of 30000.
    const int64_t point = keep - 2 * p.d.cycleMax;
    // Nothing is released unless the point moves past what was already released.
    if (point <= p.validStart)
        return;
    p.releasePoint = point;
    for (int k = 0; k < p.inputCount; ++k) {
        p.inputs[k].raw.release(0, point);
        p.inputs[k].filtered.release(0, point);
    }
    if (p.logicWanted)
        p.logic.release(0, point);
    p.validStart = point;
}

bool SecondaryAnalysis::abort(ResultList& list, const char* reason)
{
    m_prm->aborted = true;
    list.addError(std::string(sec_text::kAbortPrefix) + reason);
    return false;
}

bool SecondaryAnalysis::feed(SecBlockSource& source, ResultList& list, uint64_t maxSamples)
{
    TSecondaryCalcPrm& p = *m_prm;
    // An aborted run takes no more samples until it is started again.
    if (!m_running || p.aborted)
        return false;
    const uint64_t available = source.availableSamples();
    const uint64_t have = p.base + p.end;
    // A source with nothing new is not a failure; an online run simply waits.
    if (available <= have)
        return true;
    uint64_t remaining = std::min(available - have, maxSamples);
    while (remaining > 0) {
        // Never more than one offline block at a time, so a long online step fits the buffers.
        const uint64_t count = std::min(remaining, kOfflineBlock);
        remaining -= count;
        ReadResult result = ReadResult::Ok;
        try {
            result = readBlock(source, count);
            if (result == ReadResult::Ok) {
                processBlock();
                releaseBlock();
            }
        } catch (const std::exception&) {
            return abort(list, sec_text::kAbortProcess);
        }
        if (result == ReadResult::SourceFailed)
            return abort(list, sec_text::kAbortRead);
        if (result == ReadResult::BufferFailed)
            return abort(list, sec_text::kAbortProcess);
    }
    return true;
}

bool SecondaryAnalysis::runOffline(SecBlockSource& source, ResultList& list,
                                   const std::function<bool(double)>& progress,
                                   std::chrono::milliseconds progressStep)
{
    TSecondaryCalcPrm& p = *m_prm;
    // A setup without a total uses whatever the source holds at the start.
    const uint64_t total = p.totalSamples ? p.totalSamples : source.availableSamples();
    const bool showProgress = progress && total > kProgressThreshold;
    auto lastReport = std::chrono::steady_clock::now();
    while (samplesRead() < total) {
        const uint64_t before = samplesRead();
        const uint64_t count = std::min<uint64_t>(kOfflineBlock, total - before);
        if (!feed(source, list, count))
            return false;
        // A finished recording does not grow: waiting for the rest would never end.
        if (samplesRead() == before)
            return abort(list, sec_text::kAbortRead);
        if (showProgress) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastReport >= progressStep) {
                lastReport = now;
                // A progress callback returning false ends the loop early, without aborting and
                // without calling finish.
                if (!progress(static_cast<double>(samplesRead()) / total))
                    return true;
            }
        }
    }
    try {
        finish();
    } catch (const std::exception&) {
        return abort(list, sec_text::kAbortProcess);
    }
    return true;
}

void SecondaryAnalysis::finish()
{
    TSecondaryCalcPrm& p = *m_prm;
    // Without seeding nothing was analysed, so there is nothing to complete.
    if (!p.seeded)
        return;
    for (int k = 0; k < p.inputCount; ++k)
        finishInput(p, k);
    if (p.logicWanted)
        finishLogic(p);
    // Unlike in processBlock, cycle assembly is called with true here.
    assembleCycles(p, true);
}

} // namespace rizud
