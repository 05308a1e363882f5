#pragma once
// A recorder-mode ".qx" of the simulated engine, written by code: the negative pickup on
// channel 1 as 12-bit counts over ±5 V, the synchronisation clamp on the logic input.

#include <string>

namespace rizud::test {

struct EngineRecording {
    std::string engine = "cylinders=4,rpm=800,misfire=3@3"; // the --engine description
    double rate = 250000;
    double seconds = 4.2;
    std::string sensorId; // bound to channel 1 in the file, "" for none
};

// Writes the file at path; false (with a test failure) when it could not be written.
bool writeEngineRecording(const std::string& path, const EngineRecording& recording);

} // namespace rizud::test
