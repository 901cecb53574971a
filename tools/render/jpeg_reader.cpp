#include "tools/render/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "tools/render/render_error.h"

namespace morvex::render {
namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to ReadJpeg with the message saved.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Corrupt-data warnings (a file cut short among them, which libjpeg would
// pad with grey) are errors here: the tool refuses what it cannot read
// whole. Trace messages (level > 0) are ignored.
void OnMessage(j_common_ptr info, int level)
{
    if (level < 0) OnError(info);
}

// Everything that must survive the jump lives here, outside the function
// that calls setjmp, and the decoder is released by its destructor.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorManager errors{};
    PackedPicture picture;
    bool created = false;
    ~Decoder()
    {
        if (created) jpeg_destroy_decompress(&info);
    }
};

// Returns false with decoder.errors.message set when libjpeg fails. No C++
// object with a destructor is created between setjmp and the jump.
bool Decode(Decoder& d, const std::vector<std::uint8_t>& file, const std::string& name)
{
    d.info.err = jpeg_std_error(&d.errors.base);
    d.errors.base.error_exit = OnError;
    d.errors.base.emit_message = OnMessage;
    if (setjmp(d.errors.jump) != 0) return false;
    jpeg_create_decompress(&d.info);
    d.created = true;
    jpeg_mem_src(&d.info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&d.info, TRUE);
    d.info.out_color_space = JCS_EXT_BGR;
    jpeg_calc_output_dimensions(&d.info);
    CheckPictureSize(d.info.output_width, d.info.output_height, name);
    d.picture = PackedPicture(static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height), true);
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = d.picture.Row(static_cast<int>(d.info.output_scanline));
        jpeg_read_scanlines(&d.info, &row, 1);
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}  // namespace

PackedPicture ReadJpeg(const std::vector<std::uint8_t>& file, const std::string& name)
{
    Decoder decoder;
    if (!Decode(decoder, file, name)) throw RenderError(name, std::string("bad JPEG file: ") + decoder.errors.message);
    return std::move(decoder.picture);
}

}  // namespace morvex::render
