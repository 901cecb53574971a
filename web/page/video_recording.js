// Where the browser has no WebCodecs encoders: the video recorded by
// MediaRecorder while the frames play on a canvas on the clock, in real time
// (so it takes as long as the video lasts), the sound played into the same
// recording. The recorder chooses the timing and the encoder's settings, so
// frames may be dropped under load; the file is WebM where the recorder
// writes it, else what it writes (MP4 in some browsers).
import { startFrameClock } from "./frame_clock.js";

const kTypes = ["video/webm;codecs=vp9,opus", "video/webm;codecs=vp8,opus", "video/webm", "video/mp4"];

/** The recording's type and file extension, or null where nothing records. */
export function recordingFormat() {
    if (typeof MediaRecorder !== "function") return null;
    const type = kTypes.find((t) => MediaRecorder.isTypeSupported(t));
    if (type === undefined) return null;
    return { type, extension: type.startsWith("video/mp4") ? ".mp4" : ".webm" };
}

/**
 * Records `frameCount` frames at `fps` from `canvas`, draw(k) putting frame
 * k on it, with `sound` (an AudioBuffer, or null). onProgress(framesShown);
 * `signal` cancels (the promise then rejects with an AbortError). Resolves
 * to the recording, a Blob.
 */
export function recordVideo({ canvas, fps, frameCount, draw, sound = null, signal, onProgress }) {
    const format = recordingFormat();
    const stream = canvas.captureStream(0);
    const [track] = stream.getVideoTracks();
    let context = null;
    if (sound !== null) {
        context = new AudioContext({ sampleRate: sound.sampleRate });
        const destination = context.createMediaStreamDestination();
        const source = context.createBufferSource();
        source.buffer = sound;
        source.connect(destination);
        source.start();
        for (const audioTrack of destination.stream.getAudioTracks()) stream.addTrack(audioTrack);
    }
    const recorder = new MediaRecorder(stream, { mimeType: format.type, videoBitsPerSecond: 8e6 });
    const parts = [];
    recorder.ondataavailable = (event) => parts.push(event.data);
    return new Promise((resolve, reject) => {
        let k = 0, stop = null;
        const finish = (error) => {
            stop?.();
            recorder.onstop = () => {
                context?.close();
                for (const t of stream.getTracks()) t.stop();
                if (error) reject(error);
                else resolve(new Blob(parts, { type: format.type.split(";")[0] }));
            };
            recorder.stop();
        };
        const show = () => {
            draw(k);
            track.requestFrame();
            onProgress?.(k + 1);
        };
        recorder.start();
        show();
        stop = startFrameClock(() => fps, (steps) => {
            if (signal?.aborted) {
                finish(new DOMException("The recording was cancelled.", "AbortError"));
                return;
            }
            k = Math.min(frameCount, k + steps);
            if (k === frameCount) finish(null);
            else show();
        });
    });
}
