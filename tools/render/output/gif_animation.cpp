/*
 * Collects frames as one tall RGB strip with a delay for each, then encodes the whole strip in
 * memory and writes the file last. Add appends to both vectors, so the delay count is also the
 * frame count Write relies on. Encoding holds the picture library's lock; writing the file does
 * not.
 */
#include "tools/render/output/gif_animation.h"

#include <vips/vips8>

#include <memory>

#include "tools/render/output/atomic_output.h"
#include "tools/render/input/picture_input.h"
#include "tools/render/cli/render_error.h"

namespace morvex::render {

GifAnimation::GifAnimation(int width, int height, int loop, const std::string& name)
    : name_(name), width_(width), height_(height), loop_(loop)
{
    if (width > kGifMaxSide || height > kGifMaxSide)
        throw RenderError(name_, "GIF stores at most " + std::to_string(kGifMaxSide) + " pixels a side");
}

// The delay is rounded to the nearest 10 ms and kept at 20 or more: 44 becomes 40, 45 becomes 50,
// 7 becomes 20.
void GifAnimation::Add(const PackedPicture& picture, int duration_ms)
{
    if (picture.width() != width_ || picture.height() != height_)
        throw RenderError(name_, "animation frame of the wrong size");
    const std::vector<std::uint8_t> rgb = RgbPixels(picture);
    frames_.insert(frames_.end(), rgb.begin(), rgb.end());
    // GIF counts time in hundredths of a second.
    delays_ms_.push_back(std::max(20, (duration_ms + 5) / 10 * 10));
}

void GifAnimation::Write(const std::filesystem::path& path)
{
    if (delays_ms_.empty()) throw RenderError(name_, "an animation needs a frame");
    StartPictureLibrary();
    void* buffer = nullptr;
    std::size_t size = 0;
    std::unique_lock<std::mutex> lock = LockPictureLibrary();
    try {
        const int pages = frame_count();
        // libvips reads frames_ in place, so the vector must stay unchanged until encoding ends.
        vips::VImage strip = vips::VImage::new_from_memory(frames_.data(), frames_.size(), width_, height_ * pages, 3,
                                                           VIPS_FORMAT_UCHAR)
                                 .copy();
        // Cuts the strip back into frames of this height.
        strip.set("page-height", height_);
        strip.set("delay", delays_ms_);
        strip.set("loop", loop_);
        // The least effort: the palettes are still chosen per frame and
        // dithered, in about a third of the default effort's time.
        strip.write_to_buffer(".gif", &buffer, &size, vips::VImage::option()->set("effort", 1));
    } catch (const vips::VError& e) {
        throw RenderError(name_, "GIF encoding failed: " + LibraryMessage(e.what()));
    }
    lock.unlock();
    // Owned before the file is opened, so a failed write still frees the encoded bytes.
    const std::unique_ptr<void, void (*)(void*)> owned(buffer, g_free);
    AtomicFile file(path);
    file.Write(buffer, size);
    file.Commit();
}

}  // namespace morvex::render
