// The slideshow's preview: the show's frames on a canvas of its size, a
// play/pause button, a position slider over its frames and the time. It
// plays on the clock at the show's rate, with the music (started at the
// position shown), and stops on the last frame. Space or K on the canvas
// plays and pauses, the arrow keys step.
import { startFrameClock } from "./frame_clock.js";
import { locateFrame } from "./slideshow_timeline.js";

export function clockTime(seconds) {
    const minutes = Math.floor(seconds / 60);
    return `${minutes}:${(seconds - 60 * minutes).toFixed(1).padStart(4, "0")}`;
}

export class SlideshowPreview {
    #canvas;
    #play;
    #position;
    #time;
    #plan = null;
    #frames = null;
    #sound = null;  // () => Promise of the show's sound (an AudioBuffer) or null
    #k = 0;
    #stopClock = null;
    #audio = null;  // the AudioContext playing the sound

    constructor({ canvas, play, position, time }) {
        this.#canvas = canvas;
        this.#play = play;
        this.#position = position;
        this.#time = time;
        play.addEventListener("click", () => (this.playing ? this.pause() : this.play()));
        position.addEventListener("input", () => {
            this.pause();
            this.#show(Number(position.value));
        });
        canvas.tabIndex = 0;
        canvas.addEventListener("keydown", (event) => {
            if (event.key === " " || event.key === "k") this.playing ? this.pause() : this.play();
            else if (event.key === "ArrowRight") this.#step(1);
            else if (event.key === "ArrowLeft") this.#step(-1);
            else return;
            event.preventDefault();
        });
        this.#enable(false);
    }

    get playing() { return this.#stopClock !== null; }

    /** A new show (plan, its SlideshowFrames, its sound), or none (null); keeps the position where it can. */
    setShow(plan, frames, sound) {
        this.pause();
        this.#plan = plan;
        this.#frames = frames;
        this.#sound = sound;
        const empty = plan === null || plan.frameCount === 0;
        this.#enable(!empty);
        if (empty) {
            this.#time.value = clockTime(0);
            this.#canvas.getContext("2d").clearRect(0, 0, this.#canvas.width, this.#canvas.height);
            return;
        }
        this.#position.max = String(plan.frameCount - 1);
        this.#show(Math.min(this.#k, plan.frameCount - 1));
    }

    async play() {
        if (this.#plan === null || this.playing) return;
        if (this.#k >= this.#plan.frameCount - 1) this.#show(0);
        this.#play.textContent = "Pause";
        this.#play.setAttribute("aria-pressed", "true");
        const plan = this.#plan;
        this.#stopClock = startFrameClock(() => plan.fps, (steps) => {
            const k = Math.min(plan.frameCount - 1, this.#k + steps);
            this.#show(k);
            if (k === plan.frameCount - 1) this.pause();
        });
        const sound = await this.#sound?.();
        if (sound && this.playing && this.#plan === plan) {
            this.#audio = new AudioContext();
            const source = this.#audio.createBufferSource();
            source.buffer = sound;
            source.connect(this.#audio.destination);
            source.start(0, this.#k / plan.fps);
        }
    }

    pause() {
        this.#stopClock?.();
        this.#stopClock = null;
        this.#audio?.close();
        this.#audio = null;
        this.#play.textContent = "Play";
        this.#play.setAttribute("aria-pressed", "false");
    }

    #step(by) {
        if (this.#plan === null) return;
        this.pause();
        this.#show(Math.max(0, Math.min(this.#plan.frameCount - 1, this.#k + by)));
    }

    #enable(on) {
        this.#play.disabled = !on;
        this.#position.disabled = !on;
    }

    #show(k) {
        this.#k = k;
        const plan = this.#plan;
        const frame = this.#frames.frame(k);
        if (this.#canvas.width !== frame.width || this.#canvas.height !== frame.height) {
            this.#canvas.width = frame.width;
            this.#canvas.height = frame.height;
            this.#canvas.style.setProperty("--aspect", String(frame.width / frame.height));
        }
        this.#canvas.getContext("2d").putImageData(frame, 0, 0);
        this.#position.value = String(k);
        const { segment } = locateFrame(plan, k);
        const where = segment.kind === "hold" ? `picture ${segment.picture + 1}`
            : `transition from picture ${segment.from + 1} to ${segment.to + 1}`;
        const text = `${clockTime(k / plan.fps)} of ${clockTime(plan.seconds)}`;
        this.#position.setAttribute("aria-valuetext", `${text}, ${where}`);
        this.#time.value = text;
        this.#canvas.dataset.frame = String(k);
    }
}
