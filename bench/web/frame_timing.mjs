// Milliseconds per frame of every transition through the web module, in
// whatever JavaScript engine imports this (Node, or a page in Chromium):
// pair.paint() of frames a = 0 ... 30 of b = 31 into a frame-sized
// Uint8ClampedArray, and pair.paintInPlace() of the same frames (no copy
// out of the module), timed a pass of 31 frames at a time (browsers round
// their clocks), the median pass over `rounds`; beside it, the reference:
// one TypedArray.set copy of the frame's bytes, alternating between the
// two pictures, the most a frame can cost in JavaScript without painting.
//
// Then the first frame of new sizes: pairs of pictures one column wider
// each time, each pair's first paintInPlace() timed alone against the
// frames of the same pair after it (the module keeps nothing per size, so
// the first frame costs what the others do), once the frames above have
// brought the processor and the JavaScript engine to their working pace.
export async function timeFrames(loadMorvex, { width = 1920, height = 1080, rounds = 5, newSizes = 5 } = {}) {
    const morvex = await loadMorvex();
    const picture = (seed, w = width) => {
        const data = new Uint8ClampedArray(w * height * 4);
        let state = seed;
        for (let i = 0; i < data.length; i += 4) {
            state = (Math.imul(state, 1103515245) + 12345) >>> 0;
            data[i] = state >>> 24; data[i + 1] = state >>> 16; data[i + 2] = state >>> 8; data[i + 3] = 255;
        }
        return { data, width: w, height };
    };
    const median = (xs) => { const s = [...xs].sort((x, y) => x - y); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };
    const b = 31;

    const from = picture(1), to = picture(2);
    const pair = morvex.pair(from, to);
    const frame = new Uint8ClampedArray(width * height * 4);
    const copiesPerSample = 8;
    const copies = [];
    const timeCopies = () => {
        const start = performance.now();
        for (let k = 0; k < copiesPerSample; ++k) frame.set(k % 2 ? to.data : from.data);
        copies.push((performance.now() - start) / copiesPerSample);
    };
    const rows = [];
    for (const t of morvex.transitions) {
        for (let a = 0; a < b; a += 10) pair.paint(t.index, a, b, frame);  // warm up
        const passes = [], inPlace = [];
        for (let r = 0; r < rounds; ++r) {
            timeCopies();
            let start = performance.now();
            for (let a = 0; a < b; ++a) pair.paint(t.index, a, b, frame);
            passes.push((performance.now() - start) / b);
            start = performance.now();
            for (let a = 0; a < b; ++a) pair.paintInPlace(t.index, a, b);
            inPlace.push((performance.now() - start) / b);
        }
        rows.push({ slug: t.slug, ms: median(passes), inPlaceMs: median(inPlace) });
    }
    pair.free();

    const firstFrames = [];
    for (let k = 1; k <= newSizes; ++k) {
        const pair = morvex.pair(picture(2 * k + 1, width + k), picture(2 * k + 2, width + k));
        let start = performance.now();
        pair.paintInPlace(0, 0, b);
        const first = performance.now() - start;
        start = performance.now();
        for (let a = 1; a < b; ++a) pair.paintInPlace(0, a, b);
        firstFrames.push({ width: width + k, firstMs: first, laterMs: (performance.now() - start) / (b - 1) });
        pair.free();
    }
    return { width, height, rounds, rows, copyMs: median(copies), firstFrames };
}
