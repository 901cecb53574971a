/*
 * Turns a picture into JPEG bytes in memory through libvips, then hands the finished bytes to the
 * output file, so a failed encoding writes nothing there.
 */
#include "tools/render/output/jpeg_writer.h"

#include <vips/vips8>

#include <memory>
#include <vector>

#include "tools/render/input/picture_input.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {

void WriteJpeg(const PackedPicture& picture, int quality, AtomicFile& out)
{
    StartPictureLibrary();
    // libvips reads these pixels in place, so the vector has to outlive the encoding.
    std::vector<std::uint8_t> rgb = RgbPixels(picture);
    void* buffer = nullptr;
    std::size_t size = 0;
    std::unique_lock<std::mutex> lock = LockPictureLibrary();
    try {
        vips::VImage::new_from_memory(rgb.data(), rgb.size(), picture.width(), picture.height(), 3, VIPS_FORMAT_UCHAR)
            .write_to_buffer(".jpg", &buffer, &size, vips::VImage::option()->set("Q", quality)->set("strip", true));
    } catch (const vips::VError& e) {
        throw RenderError(out.shown().string(), "JPEG encoding failed: " + LibraryMessage(e.what()));
    }
    // Only the encoding and the reading of its error need the lock.
    lock.unlock();
    const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
    out.Write(buffer, size);
}

}  // namespace morvex::render
