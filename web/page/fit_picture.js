// Fits a decoded picture to the frame size as morvex-render does: scaled
// uniformly to cover it, centred and cropped, transparency flattened on
// white. A picture already of that size is copied pixel for pixel.
export function coverImageData(source, width, height) {
    const canvas = document.createElement("canvas");
    canvas.width = width;
    canvas.height = height;
    const g = canvas.getContext("2d", { willReadFrequently: true });
    g.fillStyle = "#fff";
    g.fillRect(0, 0, width, height);
    const w = source.width, h = source.height;
    if (w === width && h === height) {
        g.drawImage(source, 0, 0);
    } else {
        const scale = Math.max(width / w, height / h);
        const sw = width / scale, sh = height / scale;
        g.imageSmoothingEnabled = true;
        g.imageSmoothingQuality = "high";
        g.drawImage(source, (w - sw) / 2, (h - sh) / 2, sw, sh, 0, 0, width, height);
    }
    return g.getImageData(0, 0, width, height);
}

// The frame size for a from-picture of w x h: its own, scaled down to at
// most `limit` pixels a side.
export function limitedSize(w, h, limit = 1920) {
    const scale = Math.min(1, limit / Math.max(w, h));
    return [Math.max(1, Math.round(w * scale)), Math.max(1, Math.round(h * scale))];
}
