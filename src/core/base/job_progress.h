#pragma once
// What a long job tells whoever shows its progress (the desktop's progress dialog, a command
// line's silence), and how it learns that the user wants it to stop.

#include <cstdint>

namespace rizud {

class JobProgress {
public:
    virtual ~JobProgress() = default;
    // The job turned out long: total parts follow. Short jobs never call it and show nothing.
    virtual void begin(uint64_t total) = 0;
    // done parts of total; false once the user asked to stop (the job then ends, failing).
    virtual bool update(uint64_t done) = 0;
    // The parts are over, finished or not.
    virtual void end() {}
};

} // namespace rizud
