/*
 * Decorates another transport: each call goes to the inner transport first, then one line
 * describing the request and its outcome is appended to a trace file, and the inner transport's
 * last status is copied onto this wrapper so callers read the same status. Writes share one mutex
 * and are flushed line by line. withTraceFromEnvironment decides whether to wrap at all.
 */
#include "device/trace_transport.h"

#include <cstdlib>

namespace rizud {

// Each byte becomes two uppercase hex digits, high nibble then low, separated by spaces: {0x0A,
// 0x1B} gives "0A 1B"; with 70 bytes and the default limit only 64 are printed, then " ...". Size
// 0 never touches `data`.
std::string hexBytes(const uint8_t* data, size_t size, size_t limit)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    const size_t shown = std::min(size, limit);
    for (size_t i = 0; i < shown; ++i) {
        if (i)
            out += ' ';
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    if (shown < size)
        out += " ...";
    return out;
}

// Append mode, so repeated runs add to the same file; a null m_file makes writeLine do nothing.
TraceTransport::TraceTransport(std::shared_ptr<UsbTransport> inner, const std::string& fileName)
    : m_inner(std::move(inner)), m_file(std::fopen(fileName.c_str(), "a"))
{
}

TraceTransport::~TraceTransport()
{
    if (m_file)
        std::fclose(m_file);
}

void TraceTransport::writeLine(const std::string& line)
{
    // halt() runs on another thread while bulkRead is pending, so two threads can write; the lock
    // keeps their lines whole.
    std::lock_guard lock(m_fileMutex);
    if (!m_file)
        return;
    std::fputs(line.c_str(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

// Copies the inner status and text onto this wrapper so lastStatus() here reflects the call just
// forwarded; `ok` is returned unchanged.
bool TraceTransport::pass(bool ok)
{
    setStatus(m_inner->lastStatus(), m_inner->lastStatusText());
    return ok;
}

bool TraceTransport::open(uint16_t vendorId, uint16_t productId, const std::string& product)
{
    // The hook set on this wrapper must run when the inner transport attaches.
    m_inner->setAttachHook([this] { runAttachHook(); });
    // The hook is installed before this call because the inner transport runs it inside open.
    const bool ok = m_inner->open(vendorId, productId, product);
    char line[160];
    std::snprintf(line, sizeof line, "OPEN %04X:%04X \"%s\" %s", vendorId, productId,
                  product.c_str(), ok ? "ok" : m_inner->lastStatusText().c_str());
    writeLine(line);
    return pass(ok);
}

void TraceTransport::close()
{
    // close() reports no status, so the wrapper keeps whatever status the previous call left.
    m_inner->close();
    writeLine("CLOSE");
}

bool TraceTransport::reset(int pauseMs)
{
    const bool ok = m_inner->reset(pauseMs);
    writeLine("RESET pause=" + std::to_string(pauseMs) + (ok ? " ok" : " failed"));
    return pass(ok);
}

bool TraceTransport::controlOut(const SetupPacket& setup, const uint8_t* data, size_t size,
                                unsigned timeoutMs)
{
    const bool ok = m_inner->controlOut(setup, data, size, timeoutMs);
    char head[120];
    // Setup bytes are type, request, then wValue and wIndex little-endian: bytes 2 and 3 of 0x34
    // and 0x12 print value=1234.
    std::snprintf(head, sizeof head,
                  "OUT type=%02X req=%02X value=%04X index=%04X len=%zu timeout=%u %s: ", setup[0],
                  setup[1], setup[2] | (setup[3] << 8), setup[4] | (setup[5] << 8), size, timeoutMs,
                  ok ? "ok" : "failed");
    // The payload is dumped whether or not the request succeeded.
    writeLine(head + hexBytes(data, size));
    return pass(ok);
}

bool TraceTransport::bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                              unsigned timeoutMs)
{
    const bool ok = m_inner->bulkRead(pipe, buffer, size, transferred, timeoutMs);
    char head[120];
    std::snprintf(head, sizeof head, "IN pipe=%02X len=%zu got=%zu timeout=%u %s: ", pipe, size,
                  transferred, timeoutMs, ok ? "ok" : "failed");
    // Only `transferred` bytes are dumped, which may be nonzero even when the read failed.
    writeLine(head + hexBytes(buffer, transferred));
    return pass(ok);
}

bool TraceTransport::halt(uint8_t pipe)
{
    const bool ok = m_inner->halt(pipe);
    // The pipe prints in decimal: kBulkInPipe 0x81 shows as "HALT 129".
    writeLine("HALT " + std::to_string(pipe) + (ok ? " ok" : " failed"));
    return pass(ok);
}

std::shared_ptr<UsbTransport> withTraceFromEnvironment(std::shared_ptr<UsbTransport> transport)
{
    const char* file = std::getenv("RIZUD_USB_TRACE");
    // An unset or empty variable, or no transport, leaves the transport unwrapped.
    if (!file || !*file || !transport)
        return transport;
    return std::make_shared<TraceTransport>(std::move(transport), file);
}

} // namespace rizud
