#include "tools/render/input/clip_decoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "tools/render/common/render_error.h"
#include "tools/render/input/clip_file.h"
#include "tools/render/input/filter_graph.h"
#include "tools/render/input/picture_input.h"

namespace morvex::render {
namespace {

// Lanczos, and the same bytes on every machine.
constexpr const char* kScaling = "flags=lanczos+accurate_rnd+full_chroma_int+bitexact";
// The blurred background's copy, an eighth of the size: averaged, which is
// what a shrink that far needs and costs a fraction of Lanczos (its
// detail is blurred away).
constexpr const char* kShrinking = "flags=area+accurate_rnd+bitexact";

std::string Size(int width, int height)
{
    return std::to_string(width) + ":" + std::to_string(height);
}

// `width` x `height` pictures scaled to `to_width` x `to_height` by `fit`,
// cropped (cover) or placed on `background` (contain), as packed RGB.
std::string Fitted(int width, int height, int to_width, int to_height, Fit fit, Rgb background,
                   const char* scaling = kScaling)
{
    int sw = 0, sh = 0;
    ScaledSize(width, height, to_width, to_height, fit, sw, sh);
    std::string filters = "scale=" + Size(sw, sh) + ":" + scaling + ",setsar=1,format=bgr24";
    if (sw == to_width && sh == to_height) return filters;
    char colour[16];
    std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", background.r, background.g, background.b);
    if (fit == Fit::kCover)
        return filters + ",crop=" + Size(to_width, to_height) + ":" + Size((sw - to_width) / 2, (sh - to_height) / 2) +
               ":exact=1";
    return filters + ",pad=" + Size(to_width, to_height) + ":" + Size((to_width - sw) / 2, (to_height - sh) / 2) +
           ":color=" + colour;
}

}  // namespace

ClipDecoder::ClipDecoder(const std::string& path, const ClipLook& look)
    : look_(look), file_(std::make_unique<ClipFile>(path))
{
    decoded_ = av_frame_alloc();
    filtered_ = av_frame_alloc();
    if (decoded_ == nullptr || filtered_ == nullptr) {
        av_frame_free(&decoded_);
        av_frame_free(&filtered_);
        throw std::bad_alloc();
    }
}

ClipDecoder::~ClipDecoder()
{
    av_frame_free(&decoded_);
    av_frame_free(&filtered_);
}

// `width` x `height`: the upright picture in square pixels.
std::string ClipDecoder::FitFilters(int width, int height) const
{
    const int w = look_.width, h = look_.height;
    if (look_.fit != PictureFit::kBlur)
        return Fitted(width, height, w, h, look_.fit == PictureFit::kCover ? Fit::kCover : Fit::kContain,
                      look_.background);
    int inner_width = 0, inner_height = 0;
    FitInside(width, height, w, h, inner_width, inner_height);
    if (inner_width == w && inner_height == h) return Fitted(width, height, w, h, Fit::kCover, look_.background);
    // The background straight at an eighth of the size, where the blur
    // runs; the picture in front as contain places it.
    const int small_width = std::max(1, static_cast<int>(std::lround(double(w) / kBlurShrink)));
    const int small_height = std::max(1, static_cast<int>(std::lround(double(h) / kBlurShrink)));
    const double sigma = std::max(1.0, std::max(w, h) * kBlurPerSide / kBlurShrink);
    char blur[160];
    std::snprintf(blur, sizeof blur, "gblur=sigma=%.4f,scale=%d:%d:flags=bilinear,lutrgb=r=val*%.2f:g=val*%.2f:b=val*%.2f",
                  sigma, w, h, kBlurDim, kBlurDim, kBlurDim);
    return "split[front][back];[back]" +
           Fitted(width, height, small_width, small_height, Fit::kCover, look_.background, kShrinking) +
           "," + blur + "[blurred];[front]" + Fitted(width, height, inner_width, inner_height, Fit::kCover, look_.background) +
           "[inner];[blurred][inner]overlay=" + Size((w - inner_width) / 2, (h - inner_height) / 2) +
           ":format=rgb,format=bgr24";
}

void ClipDecoder::Build(const AVFrame& first)
{
    graph_ = std::make_unique<FilterGraph>(file_->path(), 0);
    const AVStream& stream = file_->stream();
    AVRational aspect = first.sample_aspect_ratio;
    if (aspect.num <= 0 || aspect.den <= 0) aspect = {1, 1};
    char source[256];
    std::snprintf(source, sizeof source, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", first.width,
                  first.height, first.format, stream.time_base.num, stream.time_base.den, aspect.num, aspect.den);
    graph_->AddSource("buffer", source, "in");

    // The picture upright and in square pixels, as the header measured it.
    int width = std::max(1, static_cast<int>(std::lround(first.width * av_q2d(aspect))));
    int height = first.height;
    std::string turn;
    switch (file_->rotation()) {
    case 90: turn = ",transpose=clock"; break;
    case 180: turn = ",hflip,vflip"; break;
    case 270: turn = ",transpose=cclock"; break;
    default: break;
    }
    if (file_->rotation() % 180 != 0) std::swap(width, height);
    // The clip's time counted from its first picture, then its rate made
    // the show's.
    const std::string description = "[in]setpts=PTS-STARTPTS,fps=fps=" + std::to_string(look_.fps.num) + "/" +
                                    std::to_string(look_.fps.den) + ":round=near" + turn + "," +
                                    FitFilters(width, height);
    graph_->Connect("buffersink", description);
}

std::shared_ptr<const PackedPicture> ClipDecoder::Next()
{
    while (true) {
        bool ended = false;
        if (graph_ && graph_->Receive(filtered_, ended)) {
            auto picture = std::make_shared<PackedPicture>(look_.width, look_.height, true);
            const std::size_t row = 3 * static_cast<std::size_t>(look_.width);
            if (filtered_->width != look_.width || filtered_->height != look_.height)
                throw RenderError(file_->path(), "its filters made a picture of another size");
            for (int y = 0; y < look_.height; ++y)
                std::memcpy(picture->Row(y), filtered_->data[0] + static_cast<std::ptrdiff_t>(y) * filtered_->linesize[0],
                            row);
            av_frame_unref(filtered_);
            if (previous_ && std::memcmp(previous_->data(), picture->data(), picture->size()) == 0) return previous_;
            previous_ = std::move(picture);
            return previous_;
        }
        // After the last picture went in, the graph gives what it holds,
        // then ends.
        if (ended || fed_all_) return nullptr;
        if (file_->Next(decoded_)) {
            if (!graph_) Build(*decoded_);
            graph_->Send(0, decoded_);
            av_frame_unref(decoded_);
        } else {
            fed_all_ = true;
            // The last picture lasts to the clip's end.
            if (graph_) graph_->Close(0, file_->end());
        }
    }
}

}  // namespace morvex::render
