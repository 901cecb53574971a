// The slideshow's timeline, timed as morvex-render's slideshow times it:
// picture 1 held, the transition to picture 2, picture 2 held, …, the last
// picture held. A hold of h seconds lasts round(h × fps) frames and a
// transition of d seconds n = round(d × fps) frames; output frame k of a
// transition (0 ≤ k < n) shows the engine's frame a = ⌊k × b / n⌋ of
// b = min(n, the transition's frame limit), so every engine frame is shown,
// in order, each for about n / b output frames. A hold or transition of no
// frames is left out (a cut).
//
// Transitions: "in-turn" takes the catalogue in order, one a gap, repeated
// as needed; "random" draws one at random for each gap, never the same as
// the gap before, from a seed (the same seed, the same draw); an index is
// that transition. Each picture may choose the transition after it, or
// leave it to the show's choice ("").
export const kInTurn = "in-turn";
export const kRandom = "random";

// A small seeded generator (mulberry32): the same draws on every browser.
function generator(seed) {
    let state = seed >>> 0;
    return () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function frames(seconds, fps) {
    return Math.max(0, Math.round(seconds * fps));
}

/**
 * pictures: [{ hold: seconds or null (the show's), transition: "" (the show's), "random" or an index }]
 * settings: { fps, hold, duration, transition: "in-turn", "random" or an index, seed }
 * catalogue: the engine's transitions ({ index, frameLimit })
 * Returns { fps, frameCount, seconds, segments }, each segment
 *   { kind: "hold", picture, start, frames } or
 *   { kind: "transition", from, to, transition, start, frames, b }.
 */
export function planSlideshow(pictures, settings, catalogue) {
    const { fps } = settings;
    const random = generator(settings.seed);
    const segments = [];
    let start = 0, previous = -1;
    const add = (segment) => {
        if (segment.frames === 0) return;
        segments.push({ ...segment, start });
        start += segment.frames;
    };
    pictures.forEach((picture, index) => {
        add({ kind: "hold", picture: index, frames: frames(picture.hold ?? settings.hold, fps) });
        if (index === pictures.length - 1) return;
        const choice = picture.transition === "" ? settings.transition : picture.transition;
        let transition;
        if (choice === kInTurn) {
            transition = index % catalogue.length;
        } else if (choice === kRandom) {
            // one of the others than the one before, each as likely
            const others = catalogue.length - (previous >= 0 ? 1 : 0);
            transition = Math.min(others - 1, Math.floor(random() * others));
            if (previous >= 0 && transition >= previous) transition += 1;
        } else {
            transition = Number(choice);
        }
        previous = transition;
        const n = frames(settings.duration, fps);
        add({ kind: "transition", from: index, to: index + 1, transition, frames: n,
              b: Math.min(n, catalogue[transition].frameLimit) });
    });
    return { fps, frameCount: start, seconds: start / fps, segments };
}

/** The segment output frame k lies in, and k's place in it. */
export function locateFrame(plan, k) {
    let low = 0, high = plan.segments.length - 1;
    while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (plan.segments[middle].start <= k) low = middle;
        else high = middle - 1;
    }
    const segment = plan.segments[low];
    return { segment, offset: k - segment.start };
}

/** The engine's frame a of b that frame `offset` of a transition segment shows. */
export function engineFrame(segment, offset) {
    return { a: Math.floor(offset * segment.b / segment.frames), b: segment.b };
}
