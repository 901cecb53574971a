// Frames on the clock: at `rate()` frames a second, frame k falls due k
// intervals after the start, and each display refresh advances by however
// many frames have fallen due since the last. Due times accumulate from the
// start rather than from the refresh that showed the previous frame, so a
// refresh that comes a little late does not push every later frame back
// (which played 30 fps as 20 on a 60 Hz display).
//
//   const stop = startFrameClock(() => 30, (steps, now) => { ... });
//   stop();
//
// The rate is read at every refresh and a change takes effect from the next
// frame. After a long stall (a hidden tab) the clock starts afresh instead
// of racing through the frames it missed.
const kStallMs = 1000;

export function startFrameClock(rate, onFrames) {
    let next = null;  // when the next frame falls due, in the refreshes' clock
    let request = 0, stopped = false;
    const tick = (now) => {
        const interval = 1000 / rate();
        if (next === null || now - next > kStallMs) next = now + interval;
        let steps = 0;
        while (now >= next) {
            steps += 1;
            next += interval;
        }
        if (steps > 0) onFrames(steps, now);
        if (!stopped) request = requestAnimationFrame(tick);
    };
    request = requestAnimationFrame(tick);
    // stopping from inside onFrames works too
    return () => {
        stopped = true;
        cancelAnimationFrame(request);
    };
}
