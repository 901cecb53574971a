/*
 * Streams RGB frames through a libavfilter graph that gives back paletted ones. The constructor
 * creates the two endpoints, parses the filter text between them and configures the graph, which
 * must happen before a frame goes in. Push then feeds the source and Pull empties the sink; after
 * a null Push, Pull hands out what is left.
 */
#include "tools/render/output/gif_palette.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
}

#include "tools/render/cli/render_error.h"
#include "tools/render/output/libav_messages.h"

namespace morvex::render {
namespace {

// stats_mode=single: a palette from each frame alone; new=1: paletteuse
// takes each new palette as it comes. The split feeds every frame both to
// palettegen and, beside its palette, to paletteuse.
constexpr char kGraph[] =
    "split[colours][picture];"
    "[colours]palettegen=stats_mode=single:reserve_transparent=0[palette];"
    "[picture][palette]paletteuse=new=1:dither=sierra2_4a";

}  // namespace

GifPalette::GifPalette(int width, int height, AVRational time_base, const std::string& name) : name_(name)
{
    graph_ = avfilter_graph_alloc();
    if (graph_ == nullptr) throw std::bad_alloc();
    graph_->nb_threads = 1;
    // For 640 x 480 at 1/25 this gives video_size=640x480, the pixel format as its enum number,
    // and time_base=1/25.
    const std::string source_args = "video_size=" + std::to_string(width) + "x" + std::to_string(height) +
                                    ":pix_fmt=" + std::to_string(static_cast<int>(kInputFormat)) +
                                    ":time_base=" + std::to_string(time_base.num) + "/" +
                                    std::to_string(time_base.den) + ":pixel_aspect=1/1";
    // Each later step runs only while error is not negative, so the first failure is the one
    // reported.
    int error = avfilter_graph_create_filter(&source_, avfilter_get_by_name("buffer"), "in", source_args.c_str(),
                                             nullptr, graph_);
    if (error >= 0)
        error = avfilter_graph_create_filter(&sink_, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr,
                                             graph_);
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (error >= 0 && (outputs == nullptr || inputs == nullptr)) error = AVERROR(ENOMEM);
    if (error >= 0) {
        // The names are seen from the filter text: the source's open output feeds its unlabelled
        // input, split, and the sink takes the unlabelled output of paletteuse.
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source_;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink_;
        error = avfilter_graph_parse_ptr(graph_, kGraph, &inputs, &outputs, nullptr);
    }
    // Parsing updates both lists, so whatever remains is freed here, on failure too; null is
    // accepted.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (error >= 0) error = avfilter_graph_config(graph_, nullptr);
    if (error < 0) {
        // A throwing constructor never reaches the destructor. Freeing the graph also frees
        // source_ and sink_, which it owns.
        avfilter_graph_free(&graph_);
        throw RenderError(name_, LibavFailure("cannot set up the GIF palette filters", error));
    }
}

GifPalette::~GifPalette() { avfilter_graph_free(&graph_); }

void GifPalette::Push(AVFrame* frame)
{
    // The graph takes its own reference; without the flag it would take over the caller's and
    // leave the frame empty.
    const int error = av_buffersrc_add_frame_flags(source_, frame, AV_BUFFERSRC_FLAG_KEEP_REF);
    if (error < 0) throw RenderError(name_, LibavFailure("GIF palette filters failed", error));
}

bool GifPalette::Pull(AVFrame* out)
{
    const int error = av_buffersink_get_frame(sink_, out);
    // Needing more input and having reached the end both return false.
    if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return false;
    if (error < 0) throw RenderError(name_, LibavFailure("GIF palette filters failed", error));
    return true;
}

}  // namespace morvex::render
