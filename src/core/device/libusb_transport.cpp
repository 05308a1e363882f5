/*
 * Drives the instrument through libusb. open starts a thread that runs libusb's event handling and
 * registers for hotplug where the platform allows, polling the bus otherwise. It then waits up to
 * kAttachWaitMs for a device whose product string is accepted. The opened device lives in a shared
 * DeviceHandle that each call holds while it runs, so a re-attach or close never frees a handle
 * under a call. m_users counts those calls, and m_pending names the bulk transfer that close and
 * halt cancel. Arrivals queue in m_arrived for open, and later for the event thread.
 */
#include "device/libusb_transport.h"

#include "device/device_texts.h"

#include "device/usb_matching.h"

#include <libusb.h>

#include <chrono>
#include <set>
#include <utility>

namespace rizud {

namespace {

using Clock = std::chrono::steady_clock;

int LIBUSB_CALL hotplugCallback(libusb_context*, libusb_device* device, libusb_hotplug_event event,
                                void* user)
{
    // Runs on the event thread inside libusb's event handling; `user` is the transport that
    // registered.
    auto* transport = static_cast<LibusbTransport*>(user);
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)
        transport->deviceArrived(device);
    else
        transport->deviceLeft(device);
    return 0; // stay registered
}

// Shared between bulkRead, which waits on `wake` until `done`, and transferDone. Both pointers are
// the transport's own mutex and condition variable.
struct ReadState {
    std::mutex* mutex;
    std::condition_variable* wake;
    bool done = false;
};

void LIBUSB_CALL transferDone(libusb_transfer* transfer)
{
    // The state lives on the waiting reader's stack: once `done` is seen it may be gone, so it
    // is touched only under the lock.
    auto* state = static_cast<ReadState*>(transfer->user_data);
    std::lock_guard lock(*state->mutex);
    state->done = true;
    state->wake->notify_all();
}

} // namespace

// Owns one opened device. Its share of the context owner stops libusb_exit from running before
// this handle closes, and its device reference is what deviceLeft compares against.
struct LibusbTransport::DeviceHandle {
    DeviceHandle(std::shared_ptr<libusb_context> context, libusb_device_handle* handle,
                 libusb_device* device)
        : context(std::move(context)), handle(handle), device(libusb_ref_device(device))
    {
    }
    ~DeviceHandle()
    {
        // libusb takes its event lock here, and its callbacks take m_mutex: the last reference
        // is never dropped holding m_mutex.
        libusb_release_interface(handle, 0);
        libusb_close(handle);
        libusb_unref_device(device);
    }
    // A copy would close the handle twice.
    DeviceHandle(const DeviceHandle&) = delete;
    DeviceHandle& operator=(const DeviceHandle&) = delete;

    std::shared_ptr<libusb_context> context;
    libusb_device_handle* handle;
    libusb_device* device;
};

LibusbTransport::LibusbTransport() = default;

LibusbTransport::~LibusbTransport()
{
    close();
}

bool LibusbTransport::failLibusb(int code, const char* what)
{
    if (code == LIBUSB_ERROR_NO_DEVICE)
        m_attached = false;
    // A vanished device also marks the transport detached, so later calls fail at once with
    // NotAttached.
    return setStatus(code, std::string(what) + ": " + libusb_strerror(code));
}

bool LibusbTransport::initContext()
{
    if (m_context)
        return true;
    libusb_context* context = nullptr;
    const int rc = libusb_init(&context);
    if (rc != LIBUSB_SUCCESS)
        return failLibusb(rc, device_text::StepInit);
    // The deleter runs libusb_exit when the last owner lets go: this transport or a DeviceHandle
    // still in use.
    m_contextOwner.reset(context, [](libusb_context* c) { libusb_exit(c); });
    m_context = context;
    return true;
}

void LibusbTransport::deviceArrived(libusb_device* device)
{
    {
        std::lock_guard lock(m_mutex);
        // The extra reference keeps the device valid after the callback returns. Whoever takes it
        // from the queue drops it.
        m_arrived.push_back(libusb_ref_device(device));
    }
    m_wake.notify_all();
}

void LibusbTransport::deviceLeft(libusb_device* device)
{
    std::lock_guard lock(m_mutex);
    // Only the current device counts. Its handle stays until it is replaced or the transport
    // closes.
    if (m_device && device == m_device->device)
        m_attached = false;
}

void LibusbTransport::eventLoop()
{
    while (!m_stopEvents) {
        // The 100 ms limit bounds how long stopEvents waits for the loop to notice m_stopEvents.
        timeval tv{0, 100000};
        libusb_handle_events_timeout_completed(m_context, &tv, nullptr);
        // While open is still waiting, arrivals stay queued for its own loop.
        if (!m_watching)
            continue;
        // Outside the callbacks, so the descriptor can be read synchronously here.
        std::vector<libusb_device*> arrived;
        {
            std::lock_guard lock(m_mutex);
            arrived.swap(m_arrived);
        }
        for (libusb_device* device : arrived) {
            if (!m_attached)
                tryDevice(device, m_product);
            libusb_unref_device(device);
        }
    }
}

void LibusbTransport::stopEvents()
{
    m_watching = false;
    // Deregistered first, so no hotplug callback fires while the thread stops.
    if (m_hotplug) {
        libusb_hotplug_deregister_callback(m_context, m_hotplugHandle);
        m_hotplug = false;
    }
    m_stopEvents = true;
    if (m_eventThread.joinable())
        m_eventThread.join();
    // Cleared again so a later open can start a new event thread.
    m_stopEvents = false;
}

bool LibusbTransport::tryDevice(libusb_device* device, const std::string& product)
{
    if (m_attached)
        return false; // one instrument at a time
    libusb_device_handle* handle = nullptr;
    int rc = libusb_open(device, &handle);
    if (rc != LIBUSB_SUCCESS)
        return failLibusb(rc, device_text::StepOpen);
    unsigned char buffer[256];
    // The first language the device offers; US English when it lists none.
    uint16_t language = 0x0409;
    rc = libusb_get_string_descriptor(handle, 0, 0, buffer, sizeof buffer);
    // Descriptor 0 lists language IDs after its two-byte header, so bytes 2..3 hold the first one,
    // little-endian.
    if (rc >= 4)
        language = static_cast<uint16_t>(buffer[2] | (buffer[3] << 8));
    rc = libusb_get_string_descriptor(handle, 2, language, buffer, 200);
    if (rc < 0) {
        libusb_close(handle);
        return failLibusb(rc, device_text::StepProduct);
    }
    // The candidate carries the requested IDs, because only devices matching them get here,
    // through the hotplug filter or the bus scan.
    const UsbCandidate candidate{m_vendorId, m_productId,
                                 std::vector<uint8_t>(buffer, buffer + rc)};
    // Any result but index 0 means the single candidate was refused.
    if (selectCandidate({candidate}, m_vendorId, m_productId, product) != 0) {
        libusb_close(handle);
        return setStatus(UsbStatus::NotFound, device_text::ProductMismatch);
    }
    // Lets libusb detach a kernel driver bound to interface 0 and reattach it on release.
    libusb_set_auto_detach_kernel_driver(handle, 1);
    rc = libusb_claim_interface(handle, 0);
    if (rc != LIBUSB_SUCCESS) {
        libusb_close(handle);
        return failLibusb(rc, device_text::StepClaim);
    }
    auto opened = std::make_shared<DeviceHandle>(m_contextOwner, handle, device);
    {
        // A device that left and came back: its old appearance is closed once the calls still
        // using it (a read in flight) have returned.
        std::lock_guard lock(m_mutex);
        opened.swap(m_device);
        m_attached = true;
    }
    // The previous handle, swapped out above, is dropped outside the lock, as the DeviceHandle
    // destructor requires.
    opened.reset();
    // The hook runs on every attach: inside open, and from the event thread on a re-attach.
    runAttachHook();
    return setStatus(UsbStatus::Ok, "");
}

bool LibusbTransport::open(uint16_t vendorId, uint16_t productId, const std::string& product)
{
    close();
    if (!initContext())
        return false;
    m_vendorId = vendorId;
    m_productId = productId;
    m_product = product;
    setStatus(UsbStatus::NotFound, device_text::NotFound);

    // LIBUSB_HOTPLUG_ENUMERATE also reports devices already plugged in as arrivals.
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        const int rc = libusb_hotplug_register_callback(
            m_context,
            static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                              LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
            LIBUSB_HOTPLUG_ENUMERATE, vendorId, productId, LIBUSB_HOTPLUG_MATCH_ANY,
            hotplugCallback, this, &m_hotplugHandle);
        m_hotplug = rc == LIBUSB_SUCCESS;
    }
    // Started even without hotplug, since this thread is what completes bulk transfers.
    m_eventThread = std::thread([this] { eventLoop(); });

    const auto deadline = Clock::now() + std::chrono::milliseconds(kAttachWaitMs);
    std::set<std::pair<int, int>> tried;
    int lastStatus = static_cast<int>(UsbStatus::NotFound);
    std::string lastText = device_text::NotFound;
    while (!m_attached) {
        std::vector<libusb_device*> candidates;
        if (!m_hotplug) {
            // No attach notification here: look at the bus every 100 ms instead.
            libusb_device** list = nullptr;
            const ssize_t count = libusb_get_device_list(m_context, &list);
            for (ssize_t i = 0; i < count; ++i) {
                libusb_device_descriptor d{};
                // Keyed by bus and address, so a device refused once is not reopened on every 100
                // ms pass.
                const std::pair<int, int> where{libusb_get_bus_number(list[i]),
                                                libusb_get_device_address(list[i])};
                if (libusb_get_device_descriptor(list[i], &d) == LIBUSB_SUCCESS &&
                    d.idVendor == vendorId && d.idProduct == productId &&
                    tried.insert(where).second)
                    candidates.push_back(libusb_ref_device(list[i]));
            }
            if (count >= 0)
                libusb_free_device_list(list, 1);
        }
        {
            std::lock_guard lock(m_mutex);
            candidates.insert(candidates.end(), m_arrived.begin(), m_arrived.end());
            m_arrived.clear();
        }
        for (libusb_device* device : candidates) {
            if (!m_attached && !tryDevice(device, product)) {
                lastStatus = this->lastStatus();
                lastText = lastStatusText();
            }
            libusb_unref_device(device);
        }
        if (m_attached || Clock::now() >= deadline)
            break;
        // Waits until a device arrives or 100 ms pass, never beyond the deadline.
        std::unique_lock lock(m_mutex);
        m_wake.wait_until(lock, std::min(deadline, Clock::now() + std::chrono::milliseconds(100)),
                          [this] { return !m_arrived.empty(); });
    }
    // With hotplug, the event thread now attaches a device that comes back later.
    m_watching = m_hotplug;
    if (m_attached)
        return setStatus(UsbStatus::Ok, "");
    // Report why the last candidate was declined, if there was one.
    return setStatus(lastStatus, lastText);
}

std::shared_ptr<LibusbTransport::DeviceHandle> LibusbTransport::beginUse()
{
    std::lock_guard lock(m_mutex);
    // Refused during close, so new calls cannot outrun close's wait for m_users == 0.
    if (m_closing || !m_device)
        return nullptr;
    ++m_users;
    return m_device;
}

void LibusbTransport::endUse()
{
    {
        std::lock_guard lock(m_mutex);
        --m_users;
    }
    m_wake.notify_all();
}

void LibusbTransport::close()
{
    {
        // A reader may wait in bulkRead without a timeout: cancel its transfer and let the
        // event thread complete it before events stop, so that no call is left waiting and
        // libusb_close never runs with a transfer in flight.
        std::unique_lock lock(m_mutex);
        // From here on, beginUse and bulkRead refuse new work.
        m_closing = true;
        m_watching = false;
        if (m_pending)
            libusb_cancel_transfer(m_pending);
        m_wake.wait_for(lock, std::chrono::seconds(5), [this] { return m_users == 0; });
    }
    // Joining the event thread before the handle goes means no callback touches the device
    // afterwards.
    if (m_context)
        stopEvents();
    std::shared_ptr<DeviceHandle> device;
    std::vector<libusb_device*> arrived;
    {
        std::lock_guard lock(m_mutex);
        device.swap(m_device);
        arrived.swap(m_arrived);
        m_attached = false;
    }
    // A call that outlived the wait above keeps the handle (and the context) open until it
    // returns; it fails then, as nothing completes its transfers any more.
    device.reset();
    for (libusb_device* d : arrived)
        libusb_unref_device(d);
    m_context = nullptr;
    m_contextOwner.reset();
    std::lock_guard lock(m_mutex);
    // Cleared so the transport can be opened again.
    m_closing = false;
}

bool LibusbTransport::reset(int pauseMs)
{
    std::shared_ptr<DeviceHandle> device = m_attached ? beginUse() : nullptr;
    if (!device)
        return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
    const int rc = libusb_reset_device(device->handle);
    // The use ends before the pause, so close is not held up by it.
    endUse();
    device.reset();
    if (rc == LIBUSB_ERROR_NOT_FOUND)
        m_attached = false; // it came back as a new device; a new open finds it
    // The pause follows a failed reset as well.
    if (pauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    return rc == LIBUSB_SUCCESS ? setStatus(UsbStatus::Ok, "")
                                : failLibusb(rc, device_text::StepReset);
}

bool LibusbTransport::controlOut(const SetupPacket& setup, const uint8_t* data, size_t size,
                                 unsigned timeoutMs)
{
    std::shared_ptr<DeviceHandle> device = m_attached ? beginUse() : nullptr;
    if (!device)
        return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
    // wValue and wIndex are rebuilt little-endian from the setup bytes, and wLength is size cut to
    // 16 bits.
    const uint16_t value = static_cast<uint16_t>(setup[2] | (setup[3] << 8));
    const uint16_t index = static_cast<uint16_t>(setup[4] | (setup[5] << 8));
    const int rc =
        libusb_control_transfer(device->handle, setup[0], setup[1], value, index,
                                const_cast<uint8_t*>(data), static_cast<uint16_t>(size), timeoutMs);
    endUse();
    device.reset();
    if (rc < 0)
        return failLibusb(rc, device_text::StepCommand);
    if (static_cast<size_t>(rc) != size)
        return setStatus(UsbStatus::ShortTransfer, device_text::CommandIncomplete);
    return setStatus(UsbStatus::Ok, "");
}

bool LibusbTransport::bulkRead(uint8_t pipe, uint8_t* buffer, size_t size, size_t& transferred,
                               unsigned timeoutMs)
{
    transferred = 0;
    if (!m_attached)
        return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    if (!transfer)
        return setStatus(UsbStatus::NoMemory, device_text::NoMemory);
    ReadState state{&m_mutex, &m_wake};
    // Keeps the handle open while the transfer is in flight, whatever replaces it meanwhile.
    std::shared_ptr<DeviceHandle> device;
    {
        std::unique_lock lock(m_mutex);
        if (m_closing || !m_device) {
            lock.unlock();
            libusb_free_transfer(transfer);
            return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
        }
        device = m_device;
        // Filled and submitted in the same lock hold that sets m_pending. A close or halt
        // therefore either refuses this read through m_closing or finds its transfer to cancel.
        libusb_fill_bulk_transfer(transfer, device->handle, pipe, buffer, static_cast<int>(size),
                                  transferDone, &state, timeoutMs);
        const int rc = libusb_submit_transfer(transfer);
        if (rc != LIBUSB_SUCCESS) {
            lock.unlock();
            libusb_free_transfer(transfer);
            device.reset();
            return failLibusb(rc, device_text::StepRead);
        }
        ++m_users;
        m_pending = transfer;
        // The event thread completes the transfer (or its timeout, or a cancel).
        m_wake.wait(lock, [&] { return state.done; });
        if (m_pending == transfer)
            m_pending = nullptr;
        --m_users;
    }
    m_wake.notify_all();
    // After a timeout, cancel or unplug, actual_length still counts the bytes that arrived, and
    // ReadPipe passes them on.
    transferred = static_cast<size_t>(transfer->actual_length);
    const libusb_transfer_status status = transfer->status;
    libusb_free_transfer(transfer);
    device.reset();
    switch (status) {
    case LIBUSB_TRANSFER_COMPLETED:
        return setStatus(UsbStatus::Ok, "");
    case LIBUSB_TRANSFER_TIMED_OUT:
        return setStatus(UsbStatus::Timeout, device_text::Timeout);
    case LIBUSB_TRANSFER_CANCELLED:
        return setStatus(UsbStatus::Interrupted, device_text::Cancelled);
    case LIBUSB_TRANSFER_STALL:
        return setStatus(UsbStatus::Pipe, device_text::PipeStalled);
    case LIBUSB_TRANSFER_NO_DEVICE:
        m_attached = false;
        return setStatus(UsbStatus::NoDevice, device_text::Disconnected);
    case LIBUSB_TRANSFER_OVERFLOW:
        return setStatus(UsbStatus::Overflow, device_text::Overflow);
    default:
        return setStatus(UsbStatus::Io, device_text::ReadFailed);
    }
}

// The pipe argument is ignored: whatever its pipe, the pending transfer is cancelled.
bool LibusbTransport::halt(uint8_t)
{
    {
        // Cancelled even when the device has just left, so the waiting reader returns.
        std::lock_guard lock(m_mutex);
        if (m_pending)
            libusb_cancel_transfer(m_pending);
    }
    // The cancel above went out regardless; only the status reports the detached device.
    if (!m_attached)
        return setStatus(UsbStatus::NotAttached, device_text::NotAttached);
    return setStatus(UsbStatus::Ok, "");
}

} // namespace rizud
