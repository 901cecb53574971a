// The slideshow's pictures. Each is decoded once at full size, fitted to the
// show's size and kept only at that size: the full-size decode is closed as
// soon as the fitted copy and the thumbnail are drawn, and pictures are
// decoded one at a time. Each keeps what it came from — a File, which the
// browser reads from disk when asked, or a drawing of the page's own — to be
// fitted again when the show's size or fit changes.
import { decodePicture } from "./decode_picture.js";
import { fitImageData } from "./fit_picture.js";

export const kThumbnailWidth = 96;
// What shows around contained pictures and through transparency, as in
// morvex-render's slideshows.
const kBackground = "#000";

let lastId = 0;

function picture(name, open) {
    return {
        id: `picture-${++lastId}`,
        name,
        open,          // () => Promise of a drawable at full size
        hold: null,    // seconds, or null: the show's
        transition: "",  // the transition after it: "" (the show's), "random" or an index
        fitted: null,  // ImageData of the show's size
        thumbnail: null,  // ImageData kThumbnailWidth wide, in the show's proportions
    };
}

export function pictureFromFile(file) {
    return picture(file.webkitRelativePath || file.name, () => decodePicture(file));
}

export function pictureFromDrawing(name, draw) {
    return picture(name, async () => draw());
}

/**
 * Fits each picture to width x height by `fit` (one of kFits), one after
 * another; onFitted(count) after each. Resolves to { fitted: [{ picture,
 * fitted, thumbnail }], failures: [{ picture, message }] } for the pictures
 * that could and could not be opened; the pictures themselves are left as
 * they were, for the caller to change all at once.
 */
export async function fitPictures(pictures, { width, height, fit }, onFitted) {
    const thumbnailHeight = Math.max(1, Math.round(kThumbnailWidth * height / width));
    const fitted = [], failures = [];
    for (const picture of pictures) {
        let image;
        try {
            image = await picture.open();
        } catch (error) {
            failures.push({ picture, message: error.message });
            continue;
        }
        try {
            fitted.push({
                picture,
                fitted: fitImageData(image, width, height, { fit, background: kBackground }),
                thumbnail: fitImageData(image, kThumbnailWidth, thumbnailHeight, { fit, background: kBackground }),
            });
        } finally {
            image.close?.();
        }
        onFitted?.(fitted.length);
    }
    return { fitted, failures };
}

const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });

/** Natural order of paths: digits by value (2 before 10), letters regardless of case. */
export function naturalOrder(a, b) {
    return collator.compare(a, b);
}

function isHidden(path) {
    return path.split("/").some((part) => part.startsWith("."));
}

/** The picture files of a folder (the browser's list, subfolders included), hidden ones left out, by name. */
export function folderPictures(files) {
    return [...files]
        .filter((f) => f.type.startsWith("image/") && !isHidden(f.webkitRelativePath || f.name))
        .sort((a, b) => naturalOrder(a.webkitRelativePath || a.name, b.webkitRelativePath || b.name));
}

function entryFiles(entry, path) {
    if (entry.isFile) {
        return new Promise((resolve) => entry.file((file) => {
            // webkitRelativePath is read-only: the path travels beside the file
            Object.defineProperty(file, "webkitRelativePath", { value: path + file.name });
            resolve([file]);
        }, () => resolve([])));
    }
    const reader = entry.createReader();
    const all = [];
    return new Promise((resolve) => {
        // readEntries answers in batches until it answers none
        const more = () => reader.readEntries(async (entries) => {
            if (entries.length === 0) {
                resolve(all);
                return;
            }
            for (const e of entries) all.push(...await entryFiles(e, `${path}${entry.name}/`));
            more();
        }, () => resolve(all));
        more();
    });
}

/**
 * The files of a drop: a folder stands for the pictures in it (as
 * folderPictures() takes them); files dropped as such are taken as they
 * are, by name.
 */
export async function droppedFiles(dataTransfer) {
    const entries = [...dataTransfer.items].map((item) => item.webkitGetAsEntry?.()).filter((e) => e);
    if (entries.length === 0) return [...dataTransfer.files].sort((a, b) => naturalOrder(a.name, b.name));
    const files = [], folders = [];
    for (const entry of entries) {
        if (entry.isDirectory) folders.push(...await entryFiles(entry, ""));
        else files.push(...await entryFiles(entry, ""));
    }
    return [...files.sort((a, b) => naturalOrder(a.name, b.name)), ...folderPictures(folders)];
}
