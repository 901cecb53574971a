// The page's slideshow: pictures from files, a folder or a drop, in an order
// of the visitor's, each held and followed by a transition (its own or the
// show's); music; a size and a fit; a preview; and the export into a video
// file written here, in the browser (WebCodecs, or where it is missing a
// real-time recording).
import { rings, sunset } from "./built_in_pictures.js";
import { PictureList } from "./slideshow_picture_list.js";
import { SlideshowFrames } from "./slideshow_frames.js";
import { decodeMusic, kFadeSeconds, musicForShow } from "./slideshow_music.js";
import {
    droppedFiles, fitPictures, folderPictures, naturalOrder, pictureFromDrawing, pictureFromFile,
} from "./slideshow_pictures.js";
import { SlideshowPreview, clockTime } from "./slideshow_preview.js";
import { kInTurn, kRandom, planSlideshow } from "./slideshow_timeline.js";
import { hasWebCodecs, videoFormats, writeVideo } from "./video_export.js";
import { recordVideo, recordingFormat } from "./video_recording.js";

const $ = (id) => document.getElementById(id);

// The sizes, as morvex-render names them.
const kSizes = { "720p": [1280, 720], "1080p": [1920, 1080], vertical: [1080, 1920], square: [1080, 1080] };

const state = {
    morvex: null,
    pictures: [],
    music: null,       // { name, track: AudioBuffer }
    sound: null,       // { seconds, buffer: Promise of the music made as long as the show }
    plan: null,
    frames: null,      // the preview's SlideshowFrames
    formats: [],
    seed: 1,
    fitting: Promise.resolve(),
    export: null,      // the AbortController of the running export
    download: null,    // the object URL of the last export
};

function status(text, isError = false) {
    $("show-status").textContent = text;
    $("show-status").classList.toggle("error", isError);
}

function announce(text) {
    $("show-announce").textContent = text;
}

function showSize() { return kSizes[$("show-size").value]; }

function settings() {
    const number = (id) => Number($(id).value);
    const transition = $("show-transition").value;
    return {
        fps: number("show-fps"),
        hold: number("show-hold"),
        duration: number("show-duration"),
        transition: transition === kInTurn || transition === kRandom ? transition : Number(transition),
        seed: state.seed,
    };
}

function fitted() { return state.pictures.filter((p) => p.fitted !== null); }

// The music made exactly as long as the show, made once for each length.
function showSound() {
    if (state.music === null || state.plan === null) return Promise.resolve(null);
    if (state.sound?.seconds !== state.plan.seconds)
        state.sound = { seconds: state.plan.seconds, buffer: musicForShow(state.music.track, state.plan.seconds) };
    return state.sound.buffer;
}

// Plans the show anew from the pictures and settings, and shows it.
function replan() {
    const pictures = fitted();
    const plan = pictures.length === 0 ? null : planSlideshow(pictures, settings(), state.morvex.transitions);
    state.plan = plan;
    state.frames?.close();
    state.frames = plan === null ? null : new SlideshowFrames(state.morvex, pictures.map((p) => p.fitted), plan);
    const after = [];
    for (const segment of plan?.segments ?? [])
        if (segment.kind === "transition") after[segment.from] = state.morvex.transition(segment.transition).slug;
    list.show(pictures, after, settings().hold);
    $("show-empty").hidden = pictures.length > 0;
    $("show-redraw").hidden = !(settings().transition === kRandom || pictures.some((p) => p.transition === kRandom));
    const summary = $("show-summary");
    const [width, height] = showSize();
    if (plan === null) {
        summary.textContent = "Add two or more pictures to make a slideshow.";
        delete summary.dataset.frames;
        delete summary.dataset.seconds;
    } else {
        const count = pictures.length;
        summary.textContent = `${count} picture${count === 1 ? "" : "s"}: ${clockTime(plan.seconds)} `
            + `(${plan.frameCount.toLocaleString("en")} frames at ${plan.fps} fps), ${width} × ${height}`
            + (state.music ? `, with ${state.music.name}` : "") + ".";
        summary.dataset.frames = String(plan.frameCount);
        summary.dataset.seconds = String(plan.seconds);
    }
    preview.setShow(plan, state.frames, showSound);
    $("show-export").disabled = plan === null || plan.frameCount === 0 || state.export !== null;
    document.body.dataset.showPlans = String(Number(document.body.dataset.showPlans || 0) + 1);
}

// Fits the pictures to the show's size and fit (as they are when their turn
// comes), one after another, then plans. The show keeps the pictures it has
// until all are fitted.
function fit(pictures) {
    const run = state.fitting.then(async () => {
        const [width, height] = showSize(), fitName = $("show-fit").value;
        const { fitted: done, failures } = await fitPictures(pictures, { width, height, fit: fitName },
            (count) => status(`Fitting the pictures to ${width} × ${height}: ${count} of ${pictures.length}…`));
        for (const { picture, ...fittedCopies } of done) Object.assign(picture, fittedCopies);
        state.pictures = state.pictures.filter((p) => !failures.some((f) => f.picture === p));
        replan();
        const count = fitted().length;
        const message = `${count} picture${count === 1 ? "" : "s"} in the show, fitted to ${width} × ${height}.`;
        if (failures.length > 0) status(`${failures.map((f) => f.message).join(" ")} ${message}`, true);
        else status(message);
    });
    state.fitting = run.catch(() => {});
    return run;
}

function addPictures(pictures) {
    if (pictures.length === 0) return;
    state.pictures.push(...pictures);
    fit(pictures);
}

function addFiles(files) {
    addPictures([...files].sort((a, b) => naturalOrder(a.name, b.name)).map(pictureFromFile));
}

async function useMusic(file) {
    try {
        state.music = { name: file.name, track: await decodeMusic(file) };
    } catch (error) {
        status(error.message, true);
        return;
    }
    state.sound = null;
    $("show-music-remove").hidden = false;
    $("show-music-name").textContent = `${file.name} (${clockTime(state.music.track.duration)}): cut to the show's `
        + `length, faded out over its last ${kFadeSeconds} s.`;
    replan();
    status(`Music: ${file.name}.`);
}

function removeMusic() {
    state.music = state.sound = null;
    $("show-music-remove").hidden = true;
    $("show-music-name").textContent = "None: the video is silent.";
    replan();
}

// The file choices this browser can write: WebCodecs' containers, else what MediaRecorder records.
async function listFormats() {
    const [width, height] = showSize();
    const select = $("show-format"), chosen = select.value;
    if (hasWebCodecs()) {
        state.formats = await videoFormats(width, height);
        $("show-encoder").textContent = "The video is encoded by this browser (WebCodecs), faster than it plays.";
    } else {
        const recording = recordingFormat();
        state.formats = recording === null ? [] : [{ id: "recording", extension: recording.extension,
            label: `${recording.extension.slice(1).toUpperCase()} (recorded in real time)` }];
        $("show-encoder").textContent = "This browser has no video encoder for pages (WebCodecs): the video is "
            + "recorded while the show plays, in real time, so exporting takes as long as the show lasts.";
    }
    select.replaceChildren(...state.formats.map((f) => new Option(f.label, f.id)));
    if (state.formats.some((f) => f.id === chosen)) select.value = chosen;
    if (state.formats.length === 0) {
        $("show-encoder").textContent = "This browser can neither encode nor record video: the slideshow can be "
            + "previewed but not exported.";
    }
}

function clearDownload() {
    if (state.download !== null) URL.revokeObjectURL(state.download);
    state.download = null;
    $("show-download").hidden = true;
}

async function exportVideo() {
    await state.fitting;
    const plan = state.plan, format = state.formats.find((f) => f.id === $("show-format").value);
    if (plan === null || format === undefined) return;
    const pictures = fitted().map((p) => p.fitted);
    const { width, height } = pictures[0];
    const frames = new SlideshowFrames(state.morvex, pictures, plan);
    const controller = new AbortController();
    state.export = controller;
    preview.pause();
    clearDownload();
    $("show-export").disabled = true;
    $("show-cancel").disabled = false;
    const progress = $("show-progress");
    progress.max = plan.frameCount;
    progress.value = 0;
    document.body.dataset.showExport = "running";
    const started = performance.now();
    const onProgress = (done) => {
        progress.value = done;
        const percent = Math.floor(100 * done / plan.frameCount);
        status(`Exporting: ${percent} % (${done.toLocaleString("en")} of ${plan.frameCount.toLocaleString("en")} frames)…`);
    };
    let blob;
    try {
        const sound = await showSound();
        if (format.id === "recording") {
            const canvas = document.createElement("canvas");
            canvas.width = width;
            canvas.height = height;
            const g = canvas.getContext("2d");
            blob = await recordVideo({ canvas, fps: plan.fps, frameCount: plan.frameCount, sound,
                                       draw: (k) => g.putImageData(frames.frame(k), 0, 0),
                                       signal: controller.signal, onProgress });
        } else {
            blob = await writeVideo({ format, width, height, fps: plan.fps, frameCount: plan.frameCount,
                                      frame: (k) => frames.frame(k).data, sound, signal: controller.signal, onProgress });
        }
    } catch (error) {
        if (error.name === "AbortError") {
            status("Export cancelled; nothing was saved.");
            document.body.dataset.showExport = "cancelled";
        } else {
            status(`The export failed: ${error.message}`, true);
            document.body.dataset.showExport = "failed";
        }
        return;
    } finally {
        frames.close();
        state.export = null;
        $("show-cancel").disabled = true;
        $("show-export").disabled = state.plan === null;
    }
    const seconds = (performance.now() - started) / 1000;
    const name = `slideshow${format.extension}`;
    state.download = URL.createObjectURL(blob);
    const link = $("show-download");
    link.href = state.download;
    link.download = name;
    link.textContent = `Save ${name} again (${(blob.size / 1e6).toFixed(1)} MB)`;
    link.hidden = false;
    link.click();
    const speed = plan.seconds / seconds;
    status(`Saved ${name}: ${clockTime(plan.seconds)} of video made in ${seconds.toFixed(1)} s `
        + `(${speed.toFixed(1)} × real time, ${Math.round(plan.frameCount / seconds)} frames a second).`);
    Object.assign(document.body.dataset, {
        showExport: "done", showExportSeconds: String(seconds), showExportBytes: String(blob.size),
    });
}

let list, preview;

function wire() {
    $("show-files").addEventListener("change", (event) => { addFiles(event.target.files); event.target.value = ""; });
    $("show-folder").addEventListener("change", (event) => {
        addPictures(folderPictures(event.target.files).map(pictureFromFile));
        event.target.value = "";
    });
    const drop = $("show-drop");
    drop.addEventListener("dragover", (event) => { event.preventDefault(); drop.classList.add("dragging"); });
    drop.addEventListener("dragleave", () => drop.classList.remove("dragging"));
    drop.addEventListener("drop", async (event) => {
        event.preventDefault();
        drop.classList.remove("dragging");
        addPictures((await droppedFiles(event.dataTransfer)).map(pictureFromFile));
    });
    $("show-built-in").addEventListener("click", () => addPictures([
        pictureFromDrawing("built-in: sunset", sunset), pictureFromDrawing("built-in: rings", rings)]));
    $("show-clear").addEventListener("click", () => {
        state.pictures = [];
        replan();
        status("The show is empty.");
    });
    for (const id of ["show-hold", "show-duration"]) {
        const input = $(id);
        let valid = input.value;
        input.addEventListener("change", () => {
            const value = Number(input.value);
            // an empty or unreadable entry goes back to the last good value
            input.value = input.value.trim() === "" || !Number.isFinite(value)
                ? valid : String(Math.min(Number(input.max), Math.max(Number(input.min), value)));
            valid = input.value;
            replan();
        });
    }
    for (const id of ["show-transition", "show-fps"]) $(id).addEventListener("change", replan);
    $("show-redraw").addEventListener("click", () => { state.seed += 1; replan(); });
    $("show-size").addEventListener("change", () => { listFormats(); fit(state.pictures); });
    $("show-fit").addEventListener("change", () => fit(state.pictures));
    $("show-music").addEventListener("change", (event) => {
        const [file] = event.target.files;
        if (file) useMusic(file);
        event.target.value = "";
    });
    $("show-music-remove").addEventListener("click", removeMusic);
    $("show-export").addEventListener("click", exportVideo);
    $("show-cancel").addEventListener("click", () => state.export?.abort());
}

/** Starts the slideshow on the loaded engine. */
export async function startSlideshow(morvex) {
    state.morvex = morvex;
    state.seed = Math.floor(Math.random() * 2 ** 31);
    const select = $("show-transition");
    for (const t of morvex.transitions) {
        const option = new Option(`${t.name} (${t.slug})`, String(t.index));
        option.lang = "ja";
        select.append(option);
    }
    list = new PictureList($("show-list"), {
        transitions: morvex.transitions,
        // the list shows the fitted pictures; those still being fitted keep their places at the end
        onChange: (pictures) => {
            state.pictures = [...pictures, ...state.pictures.filter((p) => p.fitted === null && !pictures.includes(p))];
            replan();
        },
        announce,
    });
    preview = new SlideshowPreview({ canvas: $("show-preview"), play: $("show-play"), position: $("show-position"),
                                     time: $("show-time") });
    wire();
    await listFormats();
    replan();
}
