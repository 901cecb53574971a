// Video files written by the browser's own encoders (WebCodecs) through
// mediabunny, the muxer (vendored into the site from npm, at the version
// web/page/package-lock.json pins): as fast as the encoders go, frame by
// frame, so that a show is written faster than it plays and nothing but
// the file being written grows with its length. Nothing leaves the machine.
//
// The containers, as morvex-render writes them where the browser can:
//   mp4   H.264, with AAC where the browser encodes it, else Opus (which
//         MP4 carries as well); the index at the front, so that the file
//         plays from its first byte;
//   webm  VP9 and Opus.
import {
    AudioBufferSource, BufferTarget, Mp4OutputFormat, Output, Quality, VideoSample, VideoSampleSource,
    WebMOutputFormat, canEncodeAudio, canEncodeVideo,
} from "./vendor/mediabunny.min.mjs";

const kContainers = [
    { id: "mp4", name: "MP4", video: "avc", videoName: "H.264", audio: ["aac", "opus"], type: "video/mp4" },
    { id: "webm", name: "WebM", video: "vp9", videoName: "VP9", audio: ["opus"], type: "video/webm" },
];
const kAudioNames = { aac: "AAC", opus: "Opus" };
const kQuality = new Quality("high");
// H.264: where the encoder takes a quantizer, the one mediabunny's "high"
// picks (22 of 0-51); where it takes only a bitrate (Chromium's OpenH264,
// whose rate control holds it over a short window), 15 bits a pixel a second
// (13.8 Mb/s at 720p, 31 Mb/s at 1080p). "high"'s own bitrate, 0.1 bit a
// pixel a frame at 30 fps, is used up within a few frames of a transition
// full of fine detail (the random bars): its last frames fall to about 33 dB
// and the picture held after it stays below 40 dB until the next key frame.
// At 15 every transition stays above 40 dB, and as a held picture costs next
// to nothing at any bitrate, the file grows only where the frames change.
// The rate is per second, not per frame: at a higher frame rate a
// transition's detail is spread over more frames.
const kAvcQuantizer = 22;
const kAvcBitsPerPixelSecond = 15;

function videoQuality(codec, width, height) {
    if (codec !== "avc") return kQuality;
    return new Quality({ quantizer: kAvcQuantizer, bitrate: Math.round(kAvcBitsPerPixelSecond * width * height) });
}

// Work done between two yields to the page, so that it repaints (the
// progress bar) and takes clicks (Cancel) while the export runs.
const kSliceMs = 30;

/** Whether this browser has the encoders (WebCodecs) at all. */
export function hasWebCodecs() {
    return typeof VideoEncoder === "function" && typeof VideoFrame === "function";
}

/**
 * The containers this browser can write at width x height, each
 * { id, label, extension, type, video, audio (null when it encodes no sound of them) }.
 */
export async function videoFormats(width, height, channels = 2) {
    const formats = [];
    for (const container of kContainers) {
        const quality = videoQuality(container.video, width, height);
        if (!hasWebCodecs() || !(await canEncodeVideo(container.video, { width, height, quality }))) continue;
        let audio = null;
        for (const codec of container.audio) {
            if (typeof AudioEncoder === "function"
                && await canEncodeAudio(codec, { numberOfChannels: channels, sampleRate: 48000, quality: kQuality })) {
                audio = codec;
                break;
            }
        }
        const sound = audio === null ? "no sound" : kAudioNames[audio];
        formats.push({ id: container.id, extension: `.${container.id}`, type: container.type, video: container.video,
                       audio, label: `${container.name} (${container.videoName}, ${sound})` });
    }
    return formats;
}

// A promise kept on the next turn of the event loop: a message, which a
// hidden tab does not hold back as it holds back timers.
function nextTurn() {
    return new Promise((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
            channel.port1.close();
            resolve();
        };
        channel.port2.postMessage(null);
    });
}

function cancelled() {
    return new DOMException("The export was cancelled.", "AbortError");
}

// Seconds [start, end) of the show's sound as an AudioBuffer.
function soundSlice(sound, start, end) {
    const from = Math.round(start * sound.sampleRate), to = Math.min(sound.length, Math.round(end * sound.sampleRate));
    const slice = new AudioBuffer({ numberOfChannels: sound.numberOfChannels, length: Math.max(1, to - from),
                                    sampleRate: sound.sampleRate });
    for (let c = 0; c < sound.numberOfChannels; ++c) slice.copyToChannel(sound.getChannelData(c).subarray(from, to), c);
    return slice;
}

/**
 * Writes `frameCount` frames of width x height at `fps`, frame k being
 * frame(k) (RGBA bytes), and `sound` (an AudioBuffer as long as the video,
 * or null) into a file of `format` (one of videoFormats()). Reports
 * onProgress(framesWritten) as it goes; `signal` cancels (the promise then
 * rejects with an AbortError). Resolves to the file, a Blob.
 */
export async function writeVideo({ format, width, height, fps, frameCount, frame, sound = null, signal, onProgress }) {
    const output = new Output({
        format: format.id === "mp4" ? new Mp4OutputFormat({ fastStart: "in-memory" }) : new WebMOutputFormat(),
        target: new BufferTarget(),
    });
    const video = new VideoSampleSource({ codec: format.video, quality: videoQuality(format.video, width, height) });
    output.addVideoTrack(video, { frameRate: fps });
    let audio = null;
    if (sound !== null && format.audio !== null) {
        audio = new AudioBufferSource({ codec: format.audio, quality: kQuality });
        output.addAudioTrack(audio);
    }
    try {
        await output.start();
        let soundUpTo = 0;  // seconds of sound handed over
        let slice = performance.now();
        for (let k = 0; k < frameCount; ++k) {
            if (signal?.aborted) throw cancelled();
            // The sound a second ahead of the pictures, so that the file interleaves the two.
            while (audio !== null && soundUpTo < sound.duration && soundUpTo <= k / fps + 1) {
                const end = Math.min(sound.duration, soundUpTo + 1);
                await audio.add(soundSlice(sound, soundUpTo, end));
                soundUpTo = end;
            }
            const sample = new VideoSample(frame(k), {
                format: "RGBA", codedWidth: width, codedHeight: height, timestamp: k / fps, duration: 1 / fps,
            });
            try {
                await video.add(sample);
            } finally {
                sample.close();
            }
            if (performance.now() - slice > kSliceMs) {
                onProgress?.(k + 1);
                await nextTurn();
                slice = performance.now();
            }
        }
        if (signal?.aborted) throw cancelled();
        await output.finalize();
    } catch (error) {
        if (output.state !== "finalized" && output.state !== "canceled") await output.cancel();
        throw error;
    }
    onProgress?.(frameCount);
    return new Blob([output.target.buffer], { type: format.type });
}
