// Decodes a picture file (any the browser decodes), turned as its
// orientation tag says. Throws an Error whose message names the file.
export async function decodePicture(file) {
    let image;
    try {
        image = await createImageBitmap(file, { imageOrientation: "from-image" });
    } catch {
        throw new Error(`Cannot open ${file.name}: the browser cannot decode it as a picture.`);
    }
    if (image.width === 0 || image.height === 0) {
        image.close();
        throw new Error(`Cannot open ${file.name}: it has no pixels.`);
    }
    return image;
}
