// Types of morvex for the web (morvex.mjs).

/** One transition of the catalogue. */
export interface Transition {
    /** The plug-in's transition number, from 0: its place in `transitions`. */
    readonly index: number;
    /** ASCII name for code and command lines, e.g. "circle-in". */
    readonly slug: string;
    /** One line of English: what is seen. */
    readonly description: string;
    /** The plug-in's Japanese name. */
    readonly name: string;
    /** Largest frame count b accepted (31). */
    readonly frameLimit: number;
}

/** RGBA pixels, top row first, 4 bytes a pixel, no padding: ImageData or the same fields. */
export interface Picture {
    readonly data: Uint8ClampedArray | Uint8Array;
    readonly width: number;
    readonly height: number;
}

/**
 * A frame the module makes: ImageData where it exists, else (as in Node) a Uint8ClampedArray of the same bytes.
 * Programs compiled without the DOM library have no ImageData type; for them it is a Uint8ClampedArray.
 */
export type Frame = typeof globalThis extends { ImageData: { prototype: infer I } } ? I | Uint8ClampedArray : Uint8ClampedArray;

/** Where a frame is painted: ImageData (or the same fields) of the pair's size, or a byte array of at least width × height × 4 bytes. */
export type Destination = Picture | Uint8ClampedArray | Uint8Array;

/** Two pictures held in the module's memory, painted as often as wanted. */
export class PicturePair {
    private constructor();
    /** Frame width and height: the from-picture's. */
    readonly width: number;
    readonly height: number;
    /**
     * Paints frame a of b (0 <= a < b <= frameLimit) of a transition (index or slug).
     * @throws {RangeError} unknown transition, a or b out of range, a destination too small or of another size
     * @throws {TypeError} arguments of the wrong kind, a detached destination, a freed pair
     */
    paint<D extends Destination>(transition: number | string, a: number, b: number, destination: D): D;
    /** Without a destination: a new ImageData (a Uint8ClampedArray where ImageData does not exist, as in Node). */
    paint(transition: number | string, a: number, b: number): Frame;
    /**
     * Paints as paint() does into the pair's own frame in the module's memory and returns it without a copy
     * (ImageData; a Uint8ClampedArray where ImageData does not exist). Valid until this pair paints again or is
     * freed, or another pair is made.
     * @throws as paint()
     */
    paintInPlace(transition: number | string, a: number, b: number): Frame;
    /**
     * Gives the pictures' memory back; painting afterwards throws. Safe to call twice. Where the JavaScript engine
     * has Symbol.dispose, pair[Symbol.dispose] is free too (left out here: older TypeScript has no such symbol).
     */
    free(): void;
}

/** The loaded engine. */
export class Morvex {
    private constructor();
    /** Every transition, by index. */
    readonly transitions: readonly Transition[];
    /**
     * The transition of an index or slug.
     * @throws {RangeError} no such transition
     * @throws {TypeError} neither a number nor a string
     */
    transition(which: number | string): Transition;
    /**
     * Copies two pictures into the module once. Frames have the from-picture's size; a to-picture of another
     * size is placed at the top-left corner and clipped, as the plug-in does. Alpha is not read; frames are opaque.
     * @throws {RangeError} a side not from 1 to 32768, more than 2^26 pixels, data of the wrong length, not enough memory
     * @throws {TypeError} not a picture, a side not a number, data not a byte array, a detached buffer
     */
    pair(from: Picture, to: Picture): PicturePair;
}

/** Loads the engine; its .wasm file lies beside the module. */
export function loadMorvex(): Promise<Morvex>;
