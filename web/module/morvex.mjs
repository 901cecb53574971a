// morvex for the web: the transitions of the morvex plug-in, frame for
// frame the plug-in's, painted by its engine compiled to WebAssembly.
//
//   import { loadMorvex } from "morvex";
//   const morvex = await loadMorvex();
//   const pair = morvex.pair(fromImageData, toImageData);  // copied in once
//   pair.paint("circle-in", 3, 10, frameImageData);         // frame 3 of 10
//   context.putImageData(pair.paintInPlace("circle-in", 4, 10), 0, 0);  // no copy
//   pair.free();
//
// Works in browsers and in Node (18 or later). Errors are thrown as
// TypeError (a value of the wrong kind) or RangeError (a value out of
// range), their messages naming the argument.

import createMorvexEngine from "./morvex-engine.mjs";

const kBytesPerPixel = 4;
// Largest side and area accepted: each picture of a pair, and its frame,
// live in the module's memory (at most 2 GiB), three pictures at a time.
const kMaxSide = 32768;
const kMaxPixels = 1 << 26;

const engineUrl = new URL("morvex-engine.wasm", import.meta.url);

async function compiledEngine() {
    if (typeof process === "object" && process.versions?.node !== undefined && engineUrl.protocol === "file:") {
        const { readFile } = await import("node:fs/promises");
        return WebAssembly.compile(await readFile(engineUrl));
    }
    const response = fetch(engineUrl, { credentials: "same-origin" });
    if (typeof WebAssembly.compileStreaming === "function") {
        try {
            return await WebAssembly.compileStreaming(response);
        } catch {
            // served without the application/wasm type: compile the bytes instead
        }
    }
    const answer = await response;
    if (!answer.ok) throw new Error(`morvex: cannot load ${engineUrl} (HTTP ${answer.status})`);
    return WebAssembly.compile(await answer.arrayBuffer());
}

function describe(value) {
    if (value === undefined) return "undefined";
    if (value === null) return "null";
    if (Array.isArray(value)) return "an array";
    if (typeof value === "object") return value.constructor?.name ?? "an object";
    if (typeof value === "string") return JSON.stringify(value);
    return `${typeof value} ${String(value)}`;
}

function isByteArray(value) {
    return value instanceof Uint8ClampedArray || value instanceof Uint8Array;
}

function isDetached(bytes) {
    // A detached buffer reads as empty; `detached` is there on newer engines.
    return bytes.buffer.detached === true || (bytes.byteLength === 0 && bytes.buffer.byteLength === 0);
}

function checkSide(value, name) {
    if (typeof value !== "number") throw new TypeError(`${name}: expected a number, got ${describe(value)}`);
    if (!Number.isInteger(value) || value < 1 || value > kMaxSide)
        throw new RangeError(`${name}: expected a whole number from 1 to ${kMaxSide}, got ${value}`);
}

// Reads a picture argument: ImageData or { data, width, height } with RGBA
// rows, top row first, 4 bytes a pixel and no padding.
function readPicture(picture, name) {
    if (picture === null || typeof picture !== "object")
        throw new TypeError(`${name}: expected ImageData or { data, width, height }, got ${describe(picture)}`);
    const { data, width, height } = picture;
    checkSide(width, `${name}.width`);
    checkSide(height, `${name}.height`);
    if (width * height > kMaxPixels)
        throw new RangeError(`${name}: ${width} × ${height} is more than ${kMaxPixels} pixels`);
    if (!isByteArray(data))
        throw new TypeError(`${name}.data: expected a Uint8ClampedArray or Uint8Array, got ${describe(data)}`);
    if (isDetached(data)) throw new TypeError(`${name}.data: its buffer is detached`);
    const bytes = width * height * kBytesPerPixel;
    if (data.length !== bytes)
        throw new RangeError(`${name}.data: ${width} × ${height} RGBA needs ${bytes} bytes, got ${data.length}`);
    return { data, width, height, bytes };
}

// The byte offset of `bytes` in the module's memory, or -1 when they lie elsewhere.
function placeInModule(engine, bytes) {
    return bytes.buffer === engine.HEAPU8.buffer ? bytes.byteOffset : -1;
}

function copyIntoModule(engine, picture, place, pointer) {
    const heap = engine.HEAPU8;  // read after allocating: the memory may have moved
    if (place < 0) heap.set(picture.data, pointer);
    else heap.copyWithin(pointer, place, place + picture.bytes);
}

function checkFrameNumber(value, name, low, high) {
    if (typeof value !== "number") throw new TypeError(`${name}: expected a number, got ${describe(value)}`);
    if (!Number.isInteger(value) || value < low || value > high)
        throw new RangeError(`${name}: expected a whole number from ${low} to ${high}, got ${value}`);
}

/** The engine, loaded once; its catalogue and the pairs painted from it. */
class Morvex {
    #engine;
    #bySlug;

    constructor(engine) {
        this.#engine = engine;
        const text = (pointer) => {
            const heap = engine.HEAPU8;
            let end = pointer;
            while (heap[end] !== 0) ++end;
            return new TextDecoder().decode(heap.subarray(pointer, end));
        };
        const list = [];
        for (let index = 0; index < engine._morvex_transition_count(); ++index) {
            list.push(Object.freeze({
                index,
                slug: text(engine._morvex_transition_slug(index)),
                description: text(engine._morvex_transition_description(index)),
                name: text(engine._morvex_transition_name(index)),
                frameLimit: engine._morvex_transition_frame_limit(index),
            }));
        }
        /** Every transition, by index: { index, slug, description, name (Japanese), frameLimit }. */
        this.transitions = Object.freeze(list);
        this.#bySlug = new Map(list.map((t) => [t.slug, t]));
    }

    /** The transition of an index (its place in `transitions`) or slug ("circle-in"). */
    transition(which) {
        if (typeof which === "number") {
            if (!Number.isInteger(which) || which < 0 || which >= this.transitions.length)
                throw new RangeError(`transition: no transition ${which} (0 to ${this.transitions.length - 1})`);
            return this.transitions[which];
        }
        if (typeof which === "string") {
            const found = this.#bySlug.get(which);
            if (found === undefined) throw new RangeError(`transition: no transition named ${JSON.stringify(which)}`);
            return found;
        }
        throw new TypeError(`transition: expected an index or a slug, got ${describe(which)}`);
    }

    /**
     * Copies two pictures into the module once, for any number of frames.
     * Frames have the from-picture's size; a to-picture of another size is
     * placed at the top-left corner and clipped, as the plug-in does (scale
     * it to cover the from-picture first to fill the frame). Alpha is not
     * read; frames are opaque.
     */
    pair(from, to) {
        return new PicturePair(this, this.#engine, readPicture(from, "from"), readPicture(to, "to"));
    }
}

/** Two pictures held in the module's memory; free() gives the memory back. */
class PicturePair {
    #morvex;
    #engine;
    #from = 0;
    #to = 0;
    #frame = 0;
    #fromSize;
    #toSize;
    #frameBytes;
    #view = null;        // the frame in the module's memory, as paintInPlace() returns it
    #viewBuffer = null;  // the memory it views

    constructor(morvex, engine, from, to) {
        this.#morvex = morvex;
        this.#engine = engine;
        // Where each picture lies if it views the module's own memory (a frame
        // of paintInPlace() chained on as the next from-picture): allocating
        // may grow that memory, which detaches such a view, so its bytes are
        // then copied from their place in the memory instead.
        const fromPlace = placeInModule(engine, from.data), toPlace = placeInModule(engine, to.data);
        this.#from = engine._morvex_allocate(from.bytes);
        this.#to = this.#from === 0 ? 0 : engine._morvex_allocate(to.bytes);
        this.#frame = this.#to === 0 ? 0 : engine._morvex_allocate(from.bytes);
        if (this.#frame === 0) {
            this.free();
            throw new RangeError(
                `from, to: not enough memory for ${from.width} × ${from.height} and ${to.width} × ${to.height} pictures`);
        }
        try {
            copyIntoModule(engine, from, fromPlace, this.#from);
            copyIntoModule(engine, to, toPlace, this.#to);
            // Every frame's alpha is 255: the copies made so once, the frames
            // copy their pixels as they are.
            engine._morvex_make_opaque(this.#from, from.bytes);
            engine._morvex_make_opaque(this.#to, to.bytes);
        } catch (error) {
            this.free();
            throw error;
        }
        // The frame's memory written once here, so that the first frame does
        // not wait for the system to map its pages.
        engine.HEAPU8.fill(0, this.#frame, this.#frame + from.bytes);
        this.#fromSize = [from.width, from.height];
        this.#toSize = [to.width, to.height];
        this.#frameBytes = from.bytes;
        /** Width and height of every frame: the from-picture's. */
        this.width = from.width;
        this.height = from.height;
    }

    /**
     * Paints frame a of b (0 <= a < b <= the transition's frameLimit) of a
     * transition (index or slug) into `destination`: ImageData of the
     * pair's size, or a Uint8ClampedArray/Uint8Array of at least
     * width × height × 4 bytes (only the first of them are written). Without
     * one, a new ImageData (or, where there is none, a Uint8ClampedArray).
     * Returns the destination.
     */
    paint(transition, a, b, destination) {
        const index = this.#checkFrame(transition, a, b);
        const target = this.#target(destination);
        this.#paintFrame(index, a, b);
        const bytes = isByteArray(target) ? target : target.data;
        bytes.set(this.#engine.HEAPU8.subarray(this.#frame, this.#frame + this.#frameBytes));
        return destination ?? target;
    }

    /**
     * Paints as paint() does, into the pair's own frame in the module's
     * memory, and returns that frame without copying it: ImageData (a
     * Uint8ClampedArray where there is none) for putImageData. Its bytes
     * are valid until this pair paints again or is freed, or another pair
     * is made (the module's memory may move then).
     */
    paintInPlace(transition, a, b) {
        this.#paintFrame(this.#checkFrame(transition, a, b), a, b);
        const buffer = this.#engine.HEAPU8.buffer;
        if (this.#view === null || this.#viewBuffer !== buffer) {
            const bytes = new Uint8ClampedArray(buffer, this.#frame, this.#frameBytes);
            this.#view = typeof ImageData === "function" ? new ImageData(bytes, this.width, this.height) : bytes;
            this.#viewBuffer = buffer;
        }
        return this.#view;
    }

    #checkFrame(transition, a, b) {
        if (this.#frame === 0) throw new TypeError("pair: already freed");
        const { index, frameLimit } = this.#morvex.transition(transition);
        checkFrameNumber(b, "b", 1, frameLimit);
        checkFrameNumber(a, "a", 0, b - 1);
        return index;
    }

    #paintFrame(index, a, b) {
        const [fromWidth, fromHeight] = this.#fromSize;
        const [toWidth, toHeight] = this.#toSize;
        if (!this.#engine._morvex_paint(index, this.#from, fromWidth, fromHeight, this.#to, toWidth, toHeight,
                                        this.#frame, a, b))
            throw new Error(`morvex: the engine refused frame ${a} of ${b} of transition ${index}`);
    }

    #target(destination) {
        if (destination === undefined) {
            if (typeof ImageData === "function") return new ImageData(this.width, this.height);
            return new Uint8ClampedArray(this.#frameBytes);
        }
        if (isByteArray(destination)) {
            if (isDetached(destination)) throw new TypeError("destination: its buffer is detached");
            if (destination.length < this.#frameBytes)
                throw new RangeError(`destination: ${this.width} × ${this.height} RGBA needs ${this.#frameBytes} bytes, got ${destination.length}`);
            return destination;
        }
        if (destination !== null && typeof destination === "object" && isByteArray(destination.data)) {
            if (destination.width !== this.width || destination.height !== this.height)
                throw new RangeError(`destination: expected ${this.width} × ${this.height}, got ${destination.width} × ${destination.height}`);
            if (isDetached(destination.data)) throw new TypeError("destination.data: its buffer is detached");
            if (destination.data.length < this.#frameBytes)
                throw new RangeError(`destination.data: needs ${this.#frameBytes} bytes, got ${destination.data.length}`);
            return destination;
        }
        throw new TypeError(`destination: expected ImageData, { data, width, height } or a byte array, got ${describe(destination)}`);
    }

    /** Gives the pictures' memory back; painting afterwards throws. Safe to call twice. */
    free() {
        for (const pointer of [this.#from, this.#to, this.#frame]) if (pointer !== 0) this.#engine._free(pointer);
        this.#from = this.#to = this.#frame = 0;
        this.#view = this.#viewBuffer = null;
    }
}

if (typeof Symbol.dispose === "symbol") PicturePair.prototype[Symbol.dispose] = PicturePair.prototype.free;

/**
 * Loads the engine (its .wasm file lies beside this module). Each call
 * gives an engine of its own; most programs load one and keep it.
 */
export async function loadMorvex() {
    const compiled = await compiledEngine();
    let fail;
    const failed = new Promise((_, reject) => { fail = reject; });
    const engine = await Promise.race([failed, createMorvexEngine({
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance), fail);
            return {};
        },
    })]);
    const morvex = new Morvex(engine);
    warmUp(morvex);
    return morvex;
}

// Paints every frame of every transition once on 16 × 16 pictures, so that
// the JavaScript engine compiles the module's code, and makes it fast, at
// load rather than in the first frame a caller waits for.
function warmUp(morvex) {
    const side = 16;
    const picture = () => ({ data: new Uint8ClampedArray(side * side * kBytesPerPixel), width: side, height: side });
    const pair = morvex.pair(picture(), picture());
    for (const { index, frameLimit } of morvex.transitions)
        for (let a = 0; a < frameLimit; ++a) pair.paintInPlace(index, a, frameLimit);
    pair.free();
}

export { Morvex, PicturePair };
