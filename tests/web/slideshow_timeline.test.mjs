// The page's slideshow timeline under Node, against the timing morvex-render
// documents for its slideshows (docs/render.md, "Timing"): frame counts,
// the frame rule's examples, cuts, and random transitions.
//   node --test tests/web/slideshow_timeline.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";

import { engineFrame, kInTurn, kRandom, locateFrame, planSlideshow } from "../../web/page/slideshow_timeline.js";

const catalogue = Array.from({ length: 21 }, (_, index) => ({ index, frameLimit: 31 }));
const pictures = (count, own = {}) => Array.from({ length: count }, (_, k) => ({ hold: null, transition: "", ...own[k] }));
const settings = (more) => ({ fps: 30, hold: 3, duration: 1, transition: kInTurn, seed: 1, ...more });

// The engine frames a transition segment shows, in output order.
function shown(segment) {
    return Array.from({ length: segment.frames }, (_, k) => engineFrame(segment, k).a);
}

test("P pictures last P × H + (P − 1) × n frames, starting and ending on a held picture", () => {
    const plan = planSlideshow(pictures(20), settings(), catalogue);
    assert.equal(plan.frameCount, 20 * 90 + 19 * 30);  // the README's 20-picture show: 2,370 frames
    assert.equal(plan.seconds, 79);
    assert.equal(plan.segments[0].kind, "hold");
    assert.equal(plan.segments.at(-1).kind, "hold");
    assert.deepEqual(plan.segments.filter((s) => s.kind === "transition").map((s) => s.transition),
                     Array.from({ length: 19 }, (_, k) => k % 21), "each in turn, in catalogue order");
});

test("the frame rule: a 1 s transition shows frames 0 … 29 of 30 at 30 fps, 0 … 30 of 31 at 60 fps", () => {
    const at30 = planSlideshow(pictures(2), settings(), catalogue).segments[1];
    assert.equal(at30.b, 30);
    assert.deepEqual(shown(at30), Array.from({ length: 30 }, (_, k) => k));
    const at60 = planSlideshow(pictures(2), settings({ fps: 60 }), catalogue).segments[1];
    assert.equal(at60.b, 31);
    const frames = shown(at60);
    assert.equal(frames.length, 60);
    assert.deepEqual([...new Set(frames)], Array.from({ length: 31 }, (_, k) => k), "every frame, in order");
    const times = frames.reduce((count, a) => ({ ...count, [a]: (count[a] ?? 0) + 1 }), {});
    assert.ok(Object.values(times).every((t) => t === 1 || t === 2), "each shown n / b times, give or take one");
});

test("a picture's own hold and transition; a hold or transition of no frames is a cut", () => {
    const plan = planSlideshow(pictures(3, { 1: { hold: 0.5, transition: 13 } }), settings({ duration: 0 }), catalogue);
    assert.deepEqual(plan.segments.map((s) => [s.kind, s.frames]), [["hold", 90], ["hold", 15], ["hold", 90]]);
    const own = planSlideshow(pictures(3, { 1: { transition: 13 } }), settings({ hold: 0 }), catalogue);
    assert.deepEqual(own.segments.map((s) => [s.kind, s.transition]), [["transition", 0], ["transition", 13]]);
    for (const k of [0, 29, 30, 59]) {
        const { segment, offset } = locateFrame(own, k);
        assert.deepEqual([segment.from, offset], [k < 30 ? 0 : 1, k % 30], `frame ${k}`);
    }
});

test("random: never the same twice running, every transition drawn, the same seed the same draw", () => {
    const draw = (seed) => planSlideshow(pictures(400), settings({ transition: kRandom, seed }), catalogue)
        .segments.filter((s) => s.kind === "transition").map((s) => s.transition);
    const first = draw(7);
    assert.ok(first.every((t, k) => k === 0 || t !== first[k - 1]));
    assert.equal(new Set(first).size, 21);
    assert.deepEqual(draw(7), first);
    assert.notDeepEqual(draw(8), first);
});
