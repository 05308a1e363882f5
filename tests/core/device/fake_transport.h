/*
 * Stands in for the USB device in tests. open succeeds only while present is true, and it runs the
 * attach hook before reporting Ok. Once attached, and unless failSend is set, controlOut records
 * each setup packet with a copy of its data stage. bulkRead hands out queued replies one per call
 * and times out when the queue is empty, and every call reports through setStatus.
 */
#pragma once
// A scripted transport: records control requests and serves queued bulk replies.

#include "device/usb_transport.h"

#include <deque>
#include <vector>

namespace rizud::test {

class FakeTransport : public UsbTransport {
public:
    struct Request {
        SetupPacket setup;
        std::vector<uint8_t> data;
    };

    // The IDs and product are ignored. The attach hook runs only on a successful open, and it is
    // what resets the configuration cache in the link tests.
    bool open(uint16_t, uint16_t, const std::string&) override
    {
        if (!present)
            return setStatus(UsbStatus::NotFound, "none");
        isAttached = true;
        runAttachHook();
        return setStatus(UsbStatus::Ok, "");
    }
    void close() override { isAttached = false; }
    bool attached() const override { return isAttached; }
    bool reset(int) override { return setStatus(UsbStatus::Ok, ""); }
    bool controlOut(const SetupPacket& setup, const uint8_t* data, size_t size, unsigned) override
    {
        if (!isAttached)
            return setStatus(UsbStatus::NotAttached, "not attached");
        if (failSend)
            return setStatus(UsbStatus::Pipe, "send failed");
        requests.push_back({setup, std::vector<uint8_t>(data, data + size)});
        return setStatus(UsbStatus::Ok, "");
    }
    bool bulkRead(uint8_t, uint8_t* buffer, size_t size, size_t& transferred, unsigned) override
    {
        transferred = 0;
        if (!isAttached)
            return setStatus(UsbStatus::NotAttached, "not attached");
        if (replies.empty())
            return setStatus(UsbStatus::Timeout, "timeout");
        auto reply = replies.front();
        replies.pop_front();
        // A reply longer than the buffer is cut to size. A shorter one leaves transferred below
        // size while still returning Ok, so it is the caller that treats a short transfer as a
        // failure.
        transferred = std::min(size, reply.size());
        std::copy_n(reply.begin(), transferred, buffer);
        return setStatus(UsbStatus::Ok, "");
    }
    bool halt(uint8_t) override { return setStatus(UsbStatus::Ok, ""); }

    // The command bytes a request carried (setup bytes 1..5 and the data stage).
    static std::vector<uint8_t> commandOf(const Request& r)
    {
        // The five setup bytes after the request type, followed by the data stage, give the
        // command bytes back so tests can compare them with the command sent.
        std::vector<uint8_t> c(5 + r.data.size());
        std::copy(r.setup.begin() + 1, r.setup.begin() + 6, c.begin());
        std::copy(r.data.begin(), r.data.end(), c.begin() + 5);
        return c;
    }

    // Tests set present to false to make open fail with NotFound, and set failSend to refuse
    // control requests.
    bool present = true;
    bool isAttached = false;
    bool failSend = false;
    // requests keeps growing across calls, so tests clear it between phases.
    std::vector<Request> requests;
    std::deque<std::vector<uint8_t>> replies;
};

} // namespace rizud::test
