// The web module under Node: every frame of every transition equals the
// native library's (painted by morvex_rgba_reference), and every misuse is
// thrown as documented.
//   MORVEX_MODULE=build/wasm/package/morvex.mjs MORVEX_RGBA_REFERENCE=build/native/morvex_rgba_reference \
//   node --test tests/web/module.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

const { loadMorvex } = await import(pathToFileURL(resolve(process.env.MORVEX_MODULE)).href);
const reference = resolve(process.env.MORVEX_RGBA_REFERENCE);
// Frame counts painted, each at most the transition's frame limit.
const frameCounts = [1, 2, 7, 31];
// The number of transitions and the largest frame limit, as the host header states them.
const header = readFileSync(new URL("../../include/morvex/npi.h", import.meta.url), "utf8");
const transitionCount = Number(/#define NPI_TRANSITION_COUNT (\d+)/.exec(header)[1]);
const maxFrames = Number(/#define NPI_MAX_FRAMES (\d+)/.exec(header)[1]);

let morvex;
let scratch;
before(async () => {
    morvex = await loadMorvex();
    scratch = mkdtempSync(join(tmpdir(), "morvex-module-test-"));
});
after(() => rmSync(scratch, { recursive: true, force: true }));

// Noise with some flat runs, alpha as random as the colours (it is not read).
function picture(width, height, seed) {
    const data = new Uint8Array(width * height * 4);
    let state = seed >>> 0 || 1;
    for (let i = 0; i < data.length; ++i) {
        state ^= state << 13; state >>>= 0;
        state ^= state >>> 17;
        state ^= state << 5; state >>>= 0;
        data[i] = (i >> 6) % 5 === 0 ? 128 : state & 255;
    }
    return { data, width, height };
}

function nativeFrames(from, to) {
    const fromPath = join(scratch, "from.rgba"), toPath = join(scratch, "to.rgba"), out = join(scratch, "frames.rgba");
    writeFileSync(fromPath, from.data);
    writeFileSync(toPath, to.data);
    execFileSync(reference, [fromPath, from.width, from.height, toPath, to.width, to.height, out,
                             ...frameCounts].map(String));
    return readFileSync(out);
}

const pairs = [
    { name: "same size, odd sides", from: [67, 45], to: [67, 45] },
    { name: "to-picture narrower and taller", from: [64, 48], to: [40, 70] },
    { name: "to-picture wider and shorter", from: [64, 48], to: [90, 30] },
    { name: "one pixel", from: [1, 1], to: [1, 1] },
];

for (const { name, from: [fw, fh], to: [tw, th] } of pairs) {
    test(`every frame equals the native library's: ${name}`, () => {
        const from = picture(fw, fh, fw * 7 + fh), to = picture(tw, th, tw * 13 + th);
        const expected = nativeFrames(from, to);
        const pair = morvex.pair(from, to);
        const frame = new Uint8Array(fw * fh * 4);
        const differing = [];
        let offset = 0;
        for (const transition of morvex.transitions) {
            for (const b of frameCounts.map((count) => Math.min(count, transition.frameLimit))) {
                for (let a = 0; a < b; ++a, offset += frame.length) {
                    pair.paint(transition.index, a, b, frame);
                    if (Buffer.compare(frame, expected.subarray(offset, offset + frame.length)) !== 0)
                        differing.push(`${transition.slug} ${a}/${b}`);
                }
            }
        }
        pair.free();
        assert.equal(offset, expected.length, "as many frames as the native library painted");
        assert.deepEqual(differing, [], `${differing.length} frames differ`);
    });
}

test("the catalogue: every transition by index and slug, Japanese names decoded", () => {
    assert.equal(morvex.transitions.length, transitionCount);
    for (const t of morvex.transitions) {
        assert.equal(morvex.transition(t.index), t);
        assert.equal(morvex.transition(t.slug), t);
        assert.ok(Number.isInteger(t.frameLimit) && t.frameLimit >= 1 && t.frameLimit <= maxFrames, `${t.slug}: ${t.frameLimit}`);
        assert.match(t.name, /[\u30a0-\u30ff\u4e00-\u9fff]/, `${t.slug}: ${t.name}`);
        assert.doesNotMatch(t.name, /\ufffd/);
    }
    assert.equal(morvex.transition("circle-in").name, "サークル in");
});

test("a frame written into a larger buffer leaves the rest alone; ImageData-like and new destinations", () => {
    const from = picture(8, 6, 1), to = picture(8, 6, 2);
    const pair = morvex.pair(from, to);
    const big = new Uint8Array(8 * 6 * 4 + 16).fill(7);
    assert.equal(pair.paint("box-in", 2, 5, big), big);
    assert.deepEqual([...big.subarray(8 * 6 * 4)], new Array(16).fill(7));
    const shaped = { data: new Uint8ClampedArray(8 * 6 * 4), width: 8, height: 6 };
    assert.equal(pair.paint("box-in", 2, 5, shaped), shaped);
    const fresh = pair.paint("box-in", 2, 5);
    assert.ok(fresh instanceof Uint8ClampedArray);
    assert.deepEqual([...fresh], [...shaped.data]);
    const inPlace = pair.paintInPlace("box-in", 2, 5);
    assert.deepEqual([...inPlace], [...shaped.data]);
    // another pair may move the module's memory: the next frame in place is still whole
    const other = morvex.pair(picture(2000, 2000, 1), picture(2000, 2000, 2));
    assert.deepEqual([...pair.paintInPlace("box-in", 2, 5)], [...shaped.data]);
    other.free();
    assert.deepEqual([...shaped.data], [...big.subarray(0, 8 * 6 * 4)]);
    pair.free();
});

test("pictures are copied once: changing them after pair() changes no frame", () => {
    const from = picture(9, 5, 3), to = picture(9, 5, 4);
    const pair = morvex.pair(from, to);
    const before = pair.paint("wipe-right", 3, 7);
    from.data.fill(0);
    to.data.fill(0);
    assert.deepEqual([...pair.paint("wipe-right", 3, 7)], [...before]);
    pair.free();
});

test("errors name the argument and are thrown before anything is written", () => {
    const good = picture(4, 3, 5);
    const pair = morvex.pair(good, good);
    const detached = new Uint8Array(48);
    structuredClone(detached.buffer, { transfer: [detached.buffer] });
    const cases = [
        ["from not a picture", () => morvex.pair(null, good), TypeError, /^from: expected ImageData/],
        ["to.data not bytes", () => morvex.pair(good, { data: [1, 2], width: 1, height: 1 }), TypeError, /^to\.data:/],
        ["zero width", () => morvex.pair({ data: new Uint8Array(0), width: 0, height: 3 }, good), RangeError, /^from\.width:/],
        ["fractional height", () => morvex.pair(good, { ...good, height: 2.5 }), RangeError, /^to\.height:/],
        ["width as a string", () => morvex.pair({ ...good, width: "4" }, good), TypeError, /^from\.width:/],
        ["huge, refused before any allocation", () => morvex.pair({ data: new Uint8Array(4), width: 30000, height: 30000 }, good),
            RangeError, /^from: 30000 × 30000 is more than/],
        ["data too short", () => morvex.pair({ ...good, data: new Uint8Array(47) }, good), RangeError, /^from\.data: 4 × 3 RGBA needs 48 bytes, got 47/],
        ["data too long", () => morvex.pair(good, { ...good, data: new Uint8ClampedArray(52) }), RangeError, /^to\.data: 4 × 3 RGBA needs 48 bytes, got 52/],
        ["height missing", () => morvex.pair({ data: good.data, width: 4 }, good), TypeError, /^from\.height: expected a number, got undefined$/],
        ["width above the side limit", () => morvex.pair({ data: new Uint8Array(4), width: 32769, height: 1 }, good),
            RangeError, /^from\.width: expected a whole number from 1 to 32768, got 32769$/],
        ["height above the side limit", () => morvex.pair(good, { data: new Uint8Array(4), width: 1, height: 32769 }),
            RangeError, /^to\.height: expected a whole number from 1 to 32768, got 32769$/],
        ["detached picture", () => morvex.pair({ ...good, data: detached }, good), TypeError, /^from\.data: its buffer is detached/],
        ["index out of range", () => pair.paint(transitionCount, 0, 1), RangeError, new RegExp(`^transition: no transition ${transitionCount}`)],
        ["negative index", () => pair.paint(-1, 0, 1), RangeError, /^transition: no transition -1/],
        ["unknown slug", () => pair.paint("spiral", 0, 1), RangeError, /^transition: no transition named "spiral"/],
        ["transition of another kind", () => pair.paint({}, 0, 1), TypeError, /^transition:/],
        ["b zero", () => pair.paint(0, 0, 0), RangeError, /^b: expected a whole number from 1 to 31, got 0/],
        ["b above the frame limit", () => pair.paint(0, 0, 32), RangeError, /^b:/],
        ["a equal to b", () => pair.paint(0, 5, 5), RangeError, /^a: expected a whole number from 0 to 4, got 5/],
        ["a fractional", () => pair.paint(0, 0.5, 5), RangeError, /^a:/],
        ["a missing", () => pair.paint(0, undefined, 5), TypeError, /^a: expected a number, got undefined$/],
        ["b missing", () => pair.paint(0), TypeError, /^b: expected a number, got undefined$/],
        ["b as a string", () => pair.paint(0, 0, "5"), TypeError, /^b: expected a number, got "5"$/],
        ["destination too small", () => pair.paint(0, 0, 1, new Uint8Array(47)), RangeError, /^destination: 4 × 3 RGBA needs 48 bytes, got 47/],
        ["destination detached", () => pair.paint(0, 0, 1, detached), TypeError, /^destination: its buffer is detached/],
        ["destination of another size", () => pair.paint(0, 0, 1, picture(3, 4, 1)), RangeError, /^destination: expected 4 × 3, got 3 × 4/],
        ["destination of another kind", () => pair.paint(0, 0, 1, [0, 0]), TypeError, /^destination:/],
        ["in place, b above the frame limit", () => pair.paintInPlace("box-in", 0, 32), RangeError, /^b:/],
    ];
    for (const [name, call, type, message] of cases)
        assert.throws(call, (error) => error instanceof type && message.test(error.message), name);
    pair.free();
});

test("sides of 32768, the limit, are taken in both directions and paint", () => {
    for (const [width, height] of [[32768, 1], [1, 32768]]) {
        const from = picture(width, height, 1), to = picture(width, height, 2);
        const pair = morvex.pair(from, to);
        const frame = pair.paint("wipe-right", 0, 1);
        // wipe-right, frame 0 of 1: the left half of the columns shows the to-picture
        const column = width === 1 ? 0 : width / 2;
        assert.deepEqual([...frame.subarray(0, 3)], [...to.data.subarray(0, 3)], `${width} × ${height}: first pixel`);
        assert.deepEqual([...frame.subarray(column * 4, column * 4 + 3)],
            [...(width === 1 ? to : from).data.subarray(column * 4, column * 4 + 3)], `${width} × ${height}: middle`);
        pair.free();
    }
});

test("a frame painted in place chains on as the next from-picture, also when the memory grows for the new pair", () => {
    const side = 512;
    const [a, b] = [1, 2].map((seed) => picture(side, side, seed));
    // a to-picture far larger than the memory the module has grown to, so that the new pair grows it
    const c = picture(4096, 4096, 3);
    const first = morvex.pair(a, b);
    const halfway = first.paintInPlace("circle-in", 15, 31);
    const copy = { data: new Uint8Array(halfway), width: side, height: side };
    const second = morvex.pair({ data: halfway, width: side, height: side }, c);
    assert.equal(halfway.byteLength, 0, "the memory grew, detaching the frame's view");
    first.free();
    const expected = morvex.pair(copy, c);
    for (const [t, f, n] of [["wipe-right", 3, 10], ["box-out", 0, 1], ["vertical-random-bars", 30, 31]])
        assert.deepEqual(second.paint(t, f, n), expected.paint(t, f, n), `${t} ${f}/${n}`);
    second.free();
    expected.free();
});

test("chaining in a loop at 8192 × 4096 keeps nothing back: a pair of that size still fits afterwards", () => {
    const width = 8192, height = 4096;
    const photo = picture(width, height, 6);
    let pair = morvex.pair(photo, photo);
    for (let round = 0; round < 5; ++round) {
        const next = morvex.pair({ data: pair.paintInPlace("box-in", round, 5), width, height }, photo);
        pair.free();
        pair = next;
    }
    pair.free();
    const held = [morvex.pair(photo, photo), morvex.pair(photo, photo)];
    for (const p of held) p.free();
});

test("free() gives the pair up: painting afterwards throws, freeing twice does not", () => {
    const pair = morvex.pair(picture(2, 2, 1), picture(2, 2, 2));
    pair.free();
    pair.free();
    assert.throws(() => pair.paint(0, 0, 1), { name: "TypeError", message: /^pair: already freed/ });
    assert.throws(() => pair.paintInPlace(0, 0, 1), { name: "TypeError", message: /^pair: already freed/ });
});

test("pictures too large for the module's memory are refused with a RangeError, and the module stays usable", () => {
    // 8192 x 8192: each picture 256 MiB, the pair, its frame and the copy 768 MiB and more; the
    // module holds at most 2 GiB, so the third pair cannot be allocated.
    const side = 8192, big = { data: new Uint8Array(side * side * 4), width: side, height: side };
    const held = [];
    assert.throws(() => { for (let k = 0; k < 4; ++k) held.push(morvex.pair(big, big)); },
        { name: "RangeError", message: /^from, to: not enough memory/ });
    assert.ok(held.length >= 1 && held.length < 4);
    for (const pair of held) pair.free();
    const small = morvex.pair(picture(3, 3, 1), picture(3, 3, 2));
    small.paint(0, 0, 1);
    small.free();
});
