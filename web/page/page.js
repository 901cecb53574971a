// The page: the slideshow (slideshow.js), and two pictures with every
// transition as a live preview, one large view with its controls and a
// WebM download. All painting is the module's.
import { loadMorvex } from "./morvex/morvex.mjs";
import { rings, sunset } from "./built_in_pictures.js";
import { decodePicture } from "./decode_picture.js";
import { coverImageData, limitedSize } from "./fit_picture.js";
import { startFrameClock } from "./frame_clock.js";
import { startSlideshow } from "./slideshow.js";
import { hasWebCodecs, videoFormats, writeVideo } from "./video_export.js";
import { recordVideo, recordingFormat } from "./video_recording.js";

const $ = (id) => document.getElementById(id);
const kGridWidth = 160;  // preview width; the height follows the frame's shape
const kGridFrames = 24, kGridFps = 12, kGridHold = 6;  // previews: 2 s a transition, then half a second held
const kGridStill = 12;  // the frame the previews hold still when motion is to be reduced
const reducedMotion = matchMedia("(prefers-reduced-motion: reduce)");

const state = {
    morvex: null,
    sources: { from: null, to: null },  // { image: a drawable, name }
    view: null,                          // the pair of the large view
    grid: null,                          // the pair of the previews, at their size
    transition: 4,
    a: 0,
    stopPlaying: null,                   // stops the large view's clock while it plays
    pictures: 0,                          // how many picture sets have been shown
};

function status(text, isError = false) {
    const line = $("status");
    line.textContent = text;
    line.classList.toggle("error", isError);
}

function frameCount() { return Number($("frames").value); }
function fps() { return Number($("fps").value); }

function frameSize() {
    const choice = $("size").value;
    if (choice === "from") return limitedSize(state.sources.from.image.width, state.sources.from.image.height);
    return choice.split("x").map(Number);
}

function drawThumbnail(canvas, image) {
    const data = coverImageData(image, canvas.width, canvas.height);
    canvas.getContext("2d").putImageData(data, 0, 0);
}

// Makes both pairs from the sources; on failure keeps the pairs it had.
function applyPictures() {
    const [width, height] = frameSize();
    const gridHeight = Math.max(1, Math.round(kGridWidth * height / width));
    const { from, to } = state.sources;
    let view, grid;
    try {
        view = state.morvex.pair(coverImageData(from.image, width, height), coverImageData(to.image, width, height));
        grid = state.morvex.pair(coverImageData(from.image, kGridWidth, gridHeight),
                                 coverImageData(to.image, kGridWidth, gridHeight));
    } catch (error) {
        view?.free();
        status(`Cannot use these pictures at ${width} × ${height}: ${error.message}`, true);
        return false;
    }
    state.view?.free();
    state.grid?.free();
    state.view = view;
    state.grid = grid;
    const canvas = $("view");
    canvas.width = width;
    canvas.height = height;
    canvas.style.setProperty("--aspect", String(width / height));
    for (const c of document.querySelectorAll("#grid canvas")) {
        c.width = kGridWidth;
        c.height = gridHeight;
    }
    drawThumbnail($("from-preview"), from.image);
    drawThumbnail($("to-preview"), to.image);
    $("from-name").textContent = from.name;
    $("to-name").textContent = to.name;
    drawView();
    state.pictures += 1;
    document.body.dataset.pictures = String(state.pictures);
    status(`${from.name} to ${to.name}, at ${width} × ${height}.`);
    return true;
}

function drawView() {
    const b = frameCount();
    state.a = Math.min(state.a, b - 1);
    $("view").getContext("2d").putImageData(state.view.paintInPlace(state.transition, state.a, b), 0, 0);
    $("frame").max = String(b - 1);
    $("frame").value = String(state.a);
    $("frame").setAttribute("aria-valuetext", `frame ${state.a + 1} of ${b}`);
    $("frame-number").value = String(state.a + 1);
    $("frame-count-shown").value = String(b);
    $("duration").value = `${(b / fps()).toFixed(2)} s`;
}

function selectTransition(index) {
    state.transition = index;
    const t = state.morvex.transition(index);
    $("view-title").textContent = `${t.name} (${t.slug})`;
    $("view").setAttribute("aria-label", `Frame of ${t.slug}: ${t.description}`);
    for (const button of document.querySelectorAll("#grid button"))
        button.setAttribute("aria-pressed", String(Number(button.dataset.index) === index));
    drawView();
}

function buildGrid() {
    const grid = $("grid");
    for (const t of state.morvex.transitions) {
        // Named by what it shows, the Japanese name and the slug; the
        // description is its tooltip and accessible description.
        const button = document.createElement("button");
        button.type = "button";
        button.dataset.index = String(t.index);
        button.title = t.description;
        button.setAttribute("aria-pressed", "false");
        const canvas = document.createElement("canvas");
        canvas.setAttribute("aria-hidden", "true");
        const name = document.createElement("span");
        name.className = "name";
        name.lang = "ja";
        name.textContent = t.name;
        const slug = document.createElement("span");
        slug.className = "slug";
        slug.textContent = t.slug;
        button.append(canvas, name, slug);
        button.addEventListener("click", () => selectTransition(t.index));
        grid.append(button);
    }
}

function paintGrid(step) {
    const a = Math.min(step, kGridFrames - 1);
    for (const canvas of document.querySelectorAll("#grid canvas")) {
        const frame = state.grid.paintInPlace(Number(canvas.parentElement.dataset.index), a, kGridFrames);
        canvas.getContext("2d").putImageData(frame, 0, 0);
    }
}

function showGridFrame(step) {
    const a = Math.min(step, kGridFrames - 1);
    paintGrid(a);
    document.body.dataset.gridFrame = String(a);
}

// The previews loop on the clock; where motion is to be reduced they hold
// one frame still, half-way through, where every geometry shows.
function startGridLoop() {
    let step = 0, stop = null;
    const follow = () => {
        stop?.();
        stop = null;
        if (reducedMotion.matches) {
            showGridFrame(kGridStill);
            return;
        }
        stop = startFrameClock(() => kGridFps, (steps) => {
            step = (step + steps) % (kGridFrames + kGridHold);
            showGridFrame(step);
        });
    };
    reducedMotion.addEventListener("change", follow);
    showGridFrame(step);
    follow();
}

function setPlaying(playing) {
    state.stopPlaying?.();
    state.stopPlaying = null;
    $("play").textContent = playing ? "Pause" : "Play";
    $("play").setAttribute("aria-pressed", String(playing));
    if (!playing) return;
    state.stopPlaying = startFrameClock(fps, (passed) => {
        state.a = (state.a + passed) % frameCount();
        drawView();
    });
}

async function decode(file) {
    try {
        return { image: await decodePicture(file), name: file.name };
    } catch (error) {
        throw new Error(`${error.message} The previous pictures are kept.`);
    }
}

// Puts decoded files into the slots, first into `first`; all or nothing.
async function useFiles(files, first) {
    const slots = first === "to" ? ["to", "from"] : ["from", "to"];
    const chosen = [...files].slice(0, 2);
    if (chosen.length === 0) return;
    let decoded;
    try {
        decoded = await Promise.all(chosen.map(decode));
    } catch (error) {
        status(error.message, true);
        return;
    }
    const previous = { ...state.sources };
    decoded.forEach((source, k) => { state.sources[slots[k]] = source; });
    if (!applyPictures()) state.sources = previous;
}

function wireSlot(slot) {
    const box = $(`${slot}-slot`), input = $(`${slot}-file`);
    input.addEventListener("change", () => { useFiles(input.files, slot); input.value = ""; });
    box.addEventListener("dragover", (event) => { event.preventDefault(); box.classList.add("dragging"); });
    box.addEventListener("dragleave", () => box.classList.remove("dragging"));
    box.addEventListener("drop", (event) => {
        event.preventDefault();
        box.classList.remove("dragging");
        useFiles(event.dataTransfer.files, slot);
    });
}

// The shown transition's b frames at the chosen rate as a WebM file: VP9
// through WebCodecs, frame for frame; where that is missing, a real-time
// recording of the view.
async function download() {
    const button = $("download"), canvas = $("view");
    const t = state.morvex.transition(state.transition), b = frameCount(), rate = fps();
    const wasPlaying = state.stopPlaying !== null;
    setPlaying(false);
    button.disabled = true;
    let blob;
    try {
        const webm = hasWebCodecs() ? (await videoFormats(canvas.width, canvas.height)).find((f) => f.id === "webm") : undefined;
        if (webm !== undefined) {
            status("Writing the WebM file…");
            blob = await writeVideo({ format: webm, width: canvas.width, height: canvas.height, fps: rate, frameCount: b,
                                      frame: (a) => state.view.paintInPlace(state.transition, a, b).data });
        } else if (recordingFormat()?.extension === ".webm") {
            status("Recording…");
            blob = await recordVideo({ canvas, fps: rate, frameCount: b, draw: (a) => { state.a = a; drawView(); } });
        } else {
            status("This browser can neither encode nor record WebM video.", true);
            return;
        }
    } catch (error) {
        status(`The WebM file could not be written: ${error.message}`, true);
        return;
    } finally {
        button.disabled = false;
    }
    const link = $("download-link");
    URL.revokeObjectURL(link.href);
    link.href = URL.createObjectURL(blob);
    link.download = `${String(t.index).padStart(2, "0")}-${t.slug}.webm`;
    link.click();
    status(`Saved ${link.download}.`);
    if (wasPlaying) setPlaying(true);
}

function wireControls() {
    $("play").addEventListener("click", () => setPlaying(state.stopPlaying === null));
    $("frame").addEventListener("input", () => { state.a = Number($("frame").value); drawView(); });
    for (const id of ["frames", "fps"]) {
        const input = $(id);
        let valid = input.value;
        input.addEventListener("change", () => {
            const value = Math.round(Number(input.value));
            // an empty or unreadable entry goes back to the last good value
            input.value = input.value.trim() === "" || !Number.isFinite(value)
                ? valid : String(Math.min(Number(input.max), Math.max(Number(input.min), value)));
            valid = input.value;
            drawView();
        });
    }
    $("size").addEventListener("change", applyPictures);
    $("swap").addEventListener("click", () => {
        const { from, to } = state.sources;
        state.sources = { from: to, to: from };
        applyPictures();
    });
    $("built-in").addEventListener("click", useBuiltIns);
    $("download").addEventListener("click", download);
    $("view").tabIndex = 0;
    $("view").addEventListener("keydown", (event) => {
        if (event.key === " " || event.key === "k") setPlaying(state.stopPlaying === null);
        else if (event.key === "ArrowRight") state.a = Math.min(state.a + 1, frameCount() - 1);
        else if (event.key === "ArrowLeft") state.a = Math.max(state.a - 1, 0);
        else return;
        event.preventDefault();
        drawView();
    });
    for (const slot of ["from", "to"]) wireSlot(slot);
}

function useBuiltIns() {
    state.sources = { from: { image: sunset(), name: "built-in: sunset" }, to: { image: rings(), name: "built-in: rings" } };
    applyPictures();
}

async function start() {
    try {
        state.morvex = await loadMorvex();
    } catch (error) {
        status(`The transitions could not be loaded: ${error.message}`, true);
        return;
    }
    buildGrid();
    wireControls();
    useBuiltIns();
    selectTransition(state.transition);
    startGridLoop();
    await startSlideshow(state.morvex);
    document.body.dataset.ready = "true";
}

start();
