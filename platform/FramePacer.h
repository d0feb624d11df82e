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

// The clock that delay_fps paces by. The window uses a steady clock and waits while serving its events; the tests
// put a scripted clock here, which shows every wait that pacing asks for.
struct FrameClock {
    std::int64_t (*now)() = nullptr;              // microseconds
    void (*wait)(std::int64_t micros) = nullptr;  // waits at most that long
};
FrameClock& frameClock();

// Waits through `clock` until the pacer's next frame is due; a frame already late does not wait.
inline void waitForFrame(FramePacer& pacer, const FrameClock& clock, int fps) {
    const std::int64_t due = pacer.next(clock.now(), fps);
    for (std::int64_t left = due - clock.now(); left > 0; left = due - clock.now()) clock.wait(left);
}

}  // namespace kit
