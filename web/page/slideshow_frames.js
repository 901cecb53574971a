// The frames of a planned slideshow as ImageData of the show's size: a held
// frame is the fitted picture itself, a transition frame the engine's,
// painted from the two fitted pictures. One pair of pictures is in the
// engine at a time, made when a transition is first asked for and freed
// when another is; the preview and the export both take their frames here,
// so the two always agree.
import { engineFrame, locateFrame } from "./slideshow_timeline.js";

export class SlideshowFrames {
    #morvex;
    #pictures;
    #plan;
    #pair = null;
    #pairSegment = null;

    /** pictures: the fitted ImageData of each picture, in the plan's order. */
    constructor(morvex, pictures, plan) {
        this.#morvex = morvex;
        this.#pictures = pictures;
        this.#plan = plan;
    }

    /**
     * Output frame k. A transition frame lies in the engine's memory and is
     * valid until the next call.
     */
    frame(k) {
        const { segment, offset } = locateFrame(this.#plan, k);
        if (segment.kind === "hold") return this.#pictures[segment.picture];
        if (this.#pairSegment !== segment) {
            this.close();
            this.#pair = this.#morvex.pair(this.#pictures[segment.from], this.#pictures[segment.to]);
            this.#pairSegment = segment;
        }
        const { a, b } = engineFrame(segment, offset);
        return this.#pair.paintInPlace(segment.transition, a, b);
    }

    /** Gives the engine's memory back; frame() may still be called afterwards. */
    close() {
        this.#pair?.free();
        this.#pair = this.#pairSegment = null;
    }
}
