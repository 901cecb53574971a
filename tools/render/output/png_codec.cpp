#include "tools/render/output/png_codec.h"

#include <png.h>

#include <cerrno>
#include <cstring>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// libpng's simplified interface counts the row stride in components; for
// 8-bit BGR a component is a byte. Negative strides mean bottom-up rows.
png_int_32 ComponentStride(const PackedPicture& picture)
{
    return static_cast<png_int_32>(picture.RowStep());
}

// The buffer address libpng wants: the first row in memory, which is the
// bottom row of a bottom-up picture.
const std::uint8_t* FirstStoredRow(const PackedPicture& picture)
{
    return picture.data() + kInfoHeaderSize;
}

class ImageGuard {
public:
    ImageGuard()
    {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageGuard() { png_image_free(&image); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
    png_image image;
};

}  // namespace

void WritePng(const PackedPicture& picture, std::FILE* out, bool fast, const std::string& name)
{
    ImageGuard guard;
    png_image& image = guard.image;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_BGR;
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    const void* rows = FirstStoredRow(picture);
    errno = 0;
    if (!png_image_write_to_stdio(&image, out, 0, rows, ComponentStride(picture), nullptr)) {
        // A failed write leaves the system's reason in errno; libpng's own
        // message only says that writing failed.
        if (std::ferror(out) && errno != 0) throw RenderError(name, "cannot write: " + ErrnoText(errno));
        throw RenderError(name, std::string("cannot write PNG: ") + image.message);
    }
}

}  // namespace morvex::render
