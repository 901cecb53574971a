// The slideshow's music, treated as morvex-render treats it: exactly as long
// as the show, cut at its end, its last seconds faded out linearly to
// silence (gain (end − t) / fade), and followed by silence when the track
// is shorter than the show. Decoded by the browser (any sound it plays) at
// 48 kHz, a rate both Opus and AAC take; mono stays mono, more channels
// become stereo.
export const kSampleRate = 48000;
export const kFadeSeconds = 2;

/** The file's sound as an AudioBuffer at kSampleRate. Throws an Error naming the file. */
export async function decodeMusic(file) {
    const bytes = await file.arrayBuffer();
    try {
        return await new OfflineAudioContext(1, 1, kSampleRate).decodeAudioData(bytes);
    } catch {
        throw new Error(`Cannot use ${file.name} as music: the browser cannot decode it as sound.`);
    }
}

/** The track made exactly `seconds` long, faded out over its last kFadeSeconds (or all of it, when shorter). */
export async function musicForShow(track, seconds) {
    const length = Math.max(1, Math.round(seconds * kSampleRate));
    const channels = Math.min(2, track.numberOfChannels);
    const context = new OfflineAudioContext(channels, length, kSampleRate);
    const source = context.createBufferSource();
    source.buffer = track;
    const gain = context.createGain();
    const fade = Math.min(kFadeSeconds, seconds);
    gain.gain.setValueAtTime(1, seconds - fade);
    gain.gain.linearRampToValueAtTime(0, seconds);
    source.connect(gain).connect(context.destination);
    source.start(0);
    return context.startRendering();
}
