// The frame schedule of delay_fps: frames fall due one period apart, and after a stall the schedule starts afresh.
#pragma once
#include <cstdint>

namespace kit {

class FramePacer {
public:
    // Times in microseconds of any steady clock. Returns the moment the current frame is due: the caller waits until
    // then (a moment already past means no wait) and presents.
    std::int64_t next(std::int64_t now, int fps) {
        const std::int64_t period = fps > 0 ? 1000000 / fps : 0;
        if (!started_ || period != period_) {
            started_ = true;
            period_ = period;
            due_ = now;
            return due_;
        }
        due_ += period_;
        // A frame that is late by a whole period or more was held up (a long solve): rather than hurrying through the
        // frames that were missed, the schedule starts again from now.
        if (now - due_ >= period_) due_ = now;
        return due_;
    }

private:
    bool started_ = false;
    std::int64_t period_ = 0;
    std::int64_t due_ = 0;
};

}  // namespace kit
