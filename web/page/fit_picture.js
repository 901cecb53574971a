// Fits a decoded picture to the frame size as morvex-render does, with any
// transparency flattened on the background colour:
//   cover    scaled uniformly to cover the frame, centred, the overflow cropped;
//   contain  scaled to fit inside it, centred on the background;
//   blur     contained, centred, on a copy of itself scaled to cover the
//            frame, blurred and dimmed, as phone slideshow apps show
//            portrait photos.
// A picture already of the frame's size is copied pixel for pixel, and one
// that needs no scaling (one side matches, the other is longer) is cropped
// by whole pixels, the odd pixel of an odd overflow going to the bottom or
// right, so that nothing is blurred.
export const kFits = Object.freeze(["cover", "contain", "blur"]);

// The blurred fill: a Gaussian of sigma 1/40 of the frame's longer side,
// computed on an eighth-size copy and enlarged again (the same look at a
// 64th of the work), dimmed to 55 %.
const kBlurShrink = 8, kBlurSigmaPerSide = 1 / 40, kBlurBrightness = 0.55;

function drawingCanvas(width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    return canvas;
}

// Draws `source` scaled by `scale` with its centre on the centre of the
// width x height area at (x, y), clipped to that area.
function drawCentred(g, source, x, y, width, height, scale) {
    const w = source.width, h = source.height;
    if (scale === 1) {
        // Whole pixels, so that nothing is resampled.
        const sx = Math.max(0, Math.floor((w - width) / 2)), sy = Math.max(0, Math.floor((h - height) / 2));
        const dx = Math.max(0, Math.floor((width - w) / 2)), dy = Math.max(0, Math.floor((height - h) / 2));
        const cw = Math.min(w, width), ch = Math.min(h, height);
        g.drawImage(source, sx, sy, cw, ch, x + dx, y + dy, cw, ch);
        return;
    }
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = "high";
    const dw = w * scale, dh = h * scale;
    if (dw >= width && dh >= height) {
        // Covering: take the source rectangle that maps onto the area.
        const sw = width / scale, sh = height / scale;
        g.drawImage(source, (w - sw) / 2, (h - sh) / 2, sw, sh, x, y, width, height);
    } else {
        g.drawImage(source, 0, 0, w, h, x + (width - dw) / 2, y + (height - dh) / 2, dw, dh);
    }
}

function coverScale(source, width, height) {
    return Math.max(width / source.width, height / source.height);
}

function containScale(source, width, height) {
    return Math.min(width / source.width, height / source.height);
}

function drawBlurredFill(g, source, width, height) {
    const w = Math.max(1, Math.round(width / kBlurShrink)), h = Math.max(1, Math.round(height / kBlurShrink));
    const sigma = Math.max(width, height) * kBlurSigmaPerSide / kBlurShrink;
    // Three sigmas of picture beyond each edge, so that the blur does not
    // darken the edges by mixing in the transparent outside.
    const margin = Math.ceil(3 * sigma);
    const small = drawingCanvas(w + 2 * margin, h + 2 * margin);
    const s = small.getContext("2d");
    drawCentred(s, source, 0, 0, small.width, small.height, coverScale(source, small.width, small.height));
    const blurred = drawingCanvas(w, h);
    const b = blurred.getContext("2d");
    b.filter = `blur(${sigma}px)`;
    b.drawImage(small, -margin, -margin);
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = "high";
    g.drawImage(blurred, 0, 0, width, height);
    g.fillStyle = `rgba(0, 0, 0, ${1 - kBlurBrightness})`;
    g.fillRect(0, 0, width, height);
}

// The picture fitted to width x height as ImageData; `fit` is one of kFits,
// `background` a CSS colour.
export function fitImageData(source, width, height, { fit = "cover", background = "#000" } = {}) {
    const canvas = drawingCanvas(width, height);
    const g = canvas.getContext("2d", { willReadFrequently: true });
    g.fillStyle = background;
    g.fillRect(0, 0, width, height);
    if (source.width === width && source.height === height) {
        g.drawImage(source, 0, 0);
    } else if (fit === "cover") {
        drawCentred(g, source, 0, 0, width, height, coverScale(source, width, height));
    } else {
        if (fit === "blur") drawBlurredFill(g, source, width, height);
        drawCentred(g, source, 0, 0, width, height, containScale(source, width, height));
    }
    return g.getImageData(0, 0, width, height);
}

// The two-picture view's fit: cover, transparency flattened on white.
export function coverImageData(source, width, height) {
    return fitImageData(source, width, height, { fit: "cover", background: "#fff" });
}

// The frame size for a from-picture of w x h: its own, scaled down to at
// most `limit` pixels a side.
export function limitedSize(w, h, limit = 1920) {
    const scale = Math.min(1, limit / Math.max(w, h));
    return [Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale))];
}
