#pragma once
// Tick counter and sleeps of the acquisition threads.

#include <chrono>
#include <cstdint>
#include <thread>

namespace rizud {

inline uint32_t tickCount()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

inline void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace rizud
