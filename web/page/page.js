// The page: two pictures, every transition as a live preview, one large
// view with its controls, a WebM download. All painting is the module's.
import { loadMorvex } from "./morvex/morvex.mjs";
import { rings, sunset } from "./built_in_pictures.js";
import { coverImageData, limitedSize } from "./fit_picture.js";

const $ = (id) => document.getElementById(id);
const kGridWidth = 160;  // preview width; the height follows the frame's shape
const kGridFrames = 24, kGridFps = 12, kGridHold = 6;  // previews: 2 s a transition, then half a second held

const state = {
    morvex: null,
    sources: { from: null, to: null },  // { image: a drawable, name }
    view: null,                          // the pair of the large view
    grid: null,                          // the pair of the previews, at their size
    transition: 4,
    a: 0,
    playing: false,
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
        const button = document.createElement("button");
        button.type = "button";
        button.dataset.index = String(t.index);
        button.title = t.description;
        button.setAttribute("aria-label", `${t.slug}: ${t.description}`);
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

function startGridLoop() {
    let step = 0, last = -Infinity;
    const tick = (now) => {
        if (now - last >= 1000 / kGridFps) {
            last = now;
            paintGrid(step);
            document.body.dataset.gridFrame = String(Math.min(step, kGridFrames - 1));
            step = (step + 1) % (kGridFrames + kGridHold);
        }
        requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
}

function setPlaying(playing) {
    state.playing = playing;
    $("play").textContent = playing ? "Pause" : "Play";
    $("play").setAttribute("aria-pressed", String(playing));
    if (!playing) return;
    let last = performance.now();
    const tick = (now) => {
        if (!state.playing) return;
        if (now - last >= 1000 / fps()) {
            last = now;
            state.a = (state.a + 1) % frameCount();
            drawView();
        }
        requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
}

async function decode(file) {
    let image;
    try {
        image = await createImageBitmap(file, { imageOrientation: "from-image" });
    } catch {
        throw new Error(`Cannot open ${file.name}: the browser cannot decode it as a picture. The previous pictures are kept.`);
    }
    if (image.width === 0 || image.height === 0) throw new Error(`Cannot open ${file.name}: it has no pixels. The previous pictures are kept.`);
    return { image, name: file.name };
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

function download() {
    if (typeof MediaRecorder !== "function") {
        status("This browser cannot record video (no MediaRecorder).", true);
        return;
    }
    const canvas = $("view"), button = $("download");
    const type = ["video/webm;codecs=vp9", "video/webm;codecs=vp8", "video/webm"].find((t) => MediaRecorder.isTypeSupported(t));
    const recorder = new MediaRecorder(canvas.captureStream(fps()), { mimeType: type, videoBitsPerSecond: 8e6 });
    const parts = [];
    const wasPlaying = state.playing;
    setPlaying(false);
    button.disabled = true;
    recorder.ondataavailable = (event) => parts.push(event.data);
    recorder.onstop = () => {
        const t = state.morvex.transition(state.transition);
        const link = $("download-link");
        URL.revokeObjectURL(link.href);
        link.href = URL.createObjectURL(new Blob(parts, { type: "video/webm" }));
        link.download = `${String(t.index).padStart(2, "0")}-${t.slug}.webm`;
        link.click();
        button.disabled = false;
        status(`Recorded ${link.download}.`);
        if (wasPlaying) setPlaying(true);
    };
    status("Recording…");
    const b = frameCount();
    let a = 0;
    recorder.start();
    const step = () => {
        if (a === b) { recorder.stop(); return; }
        state.a = a++;
        drawView();
        setTimeout(step, 1000 / fps());
    };
    step();
}

function wireControls() {
    $("play").addEventListener("click", () => setPlaying(!state.playing));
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
        if (event.key === " " || event.key === "k") setPlaying(!state.playing);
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
    document.body.dataset.ready = "true";
}

start();
