/*
 * Wraps one libavfilter graph from building through feeding to draining. AddSource creates each
 * buffer source and keeps its context and its label at the same index; Connect then makes the
 * sink, parses the description between the two ends and configures the graph. Only after that can
 * Send and Close feed a source by index, and Receive or ReceiveSamples pull from the sink.
 * Negative libav results go through Fail, except the two that Received turns into "feed more" and
 * "finished".
 */
#include "tools/render/input/filter_graph.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

#include <memory>
#include <new>

#include "tools/render/common/libav_messages.h"
#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

struct InOutFree {
    // avfilter_inout_free walks the next pointers and frees the whole list, names included, so one
    // owner of the head is enough.
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};

}  // namespace

FilterGraph::FilterGraph(std::string subject, int threads) : subject_(std::move(subject))
{
    CaptureLibavMessages();
    graph_ = avfilter_graph_alloc();
    if (graph_ == nullptr) throw std::bad_alloc();
    // libavfilter wants the thread count set before the first filter is added, so it is fixed here
    // and not in Connect.
    graph_->nb_threads = threads;
}

FilterGraph::~FilterGraph()
{
    // The graph owns its filter contexts, so sources_ and sink_ only borrow and are not freed one
    // by one.
    avfilter_graph_free(&graph_);
}

void FilterGraph::Fail(const std::string& what, int error) const
{
    if (error == AVERROR(ENOMEM)) throw std::bad_alloc();
    throw RenderError(subject_, LibavFailure(what, error));
}

int FilterGraph::AddSource(const char* filter, const std::string& arguments, const std::string& label)
{
    AVFilterContext* source = nullptr;
    const int error = avfilter_graph_create_filter(&source, avfilter_get_by_name(filter), label.c_str(),
                                                   arguments.c_str(), nullptr, graph_);
    if (error < 0) Fail("cannot set up its filters", error);
    // Pushed only on success, and always together, so labels_[i] names sources_[i] and the index
    // returned fits both.
    sources_.push_back(source);
    labels_.push_back(label);
    return static_cast<int>(sources_.size() - 1);
}

void FilterGraph::Connect(const char* sink, const std::string& description)
{
    int error = avfilter_graph_create_filter(&sink_, avfilter_get_by_name(sink), "out", nullptr, nullptr, graph_);
    if (error < 0) Fail("cannot set up its filters", error);
    // The description's open ends: its labelled inputs are the sources'
    // outputs, its one open output the sink's input.
    AVFilterInOut* outputs = nullptr;
    // Each entry is put in front of the list, so walking from the last source to the first leaves
    // the list in the order of AddSource.
    for (std::size_t i = sources_.size(); i-- > 0;) {
        AVFilterInOut* end = avfilter_inout_alloc();
        if (end == nullptr) {
            avfilter_inout_free(&outputs);
            throw std::bad_alloc();
        }
        // The name has to be a heap copy from libav's allocator, because freeing the list frees it
        // too.
        end->name = av_strdup(labels_[i].c_str());
        end->filter_ctx = sources_[i];
        end->pad_idx = 0;
        end->next = outputs;
        outputs = end;
    }
    AVFilterInOut* inputs = avfilter_inout_alloc();
    if (inputs == nullptr) {
        avfilter_inout_free(&outputs);
        throw std::bad_alloc();
    }
    // "out" is the label libavfilter assumes for a description's last output when it has none,
    // which is how that output finds this sink.
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink_;
    inputs->pad_idx = 0;
    inputs->next = nullptr;
    error = avfilter_graph_parse_ptr(graph_, description.c_str(), &inputs, &outputs, nullptr);
    // Parsing rewrites both pointers to whatever ends stay unlinked. They are owned before the
    // error check so that a throw from Fail still frees them.
    const std::unique_ptr<AVFilterInOut, InOutFree> left_in(inputs), left_out(outputs);
    if (error < 0) Fail("cannot set up its filters", error);
    error = avfilter_graph_config(graph_, nullptr);
    if (error < 0) Fail("cannot set up its filters", error);
}

void FilterGraph::Send(int index, const AVFrame* frame)
{
    // KEEP_REF makes the source take its own reference and leave the caller's frame as it was,
    // which is why casting away const is acceptable.
    const int error = av_buffersrc_add_frame_flags(sources_[static_cast<std::size_t>(index)],
                                                   const_cast<AVFrame*>(frame), AV_BUFFERSRC_FLAG_KEEP_REF);
    if (error < 0) Fail("its filters failed", error);
}

void FilterGraph::Close(int index, std::int64_t pts)
{
    const int error = av_buffersrc_close(sources_[static_cast<std::size_t>(index)], pts, 0);
    if (error < 0) Fail("its filters failed", error);
}

unsigned FilterGraph::Starving(int index) const
{
    return av_buffersrc_get_nb_failed_requests(sources_[static_cast<std::size_t>(index)]);
}

bool FilterGraph::Received(int result, bool& ended) const
{
    // Example: EAGAIN gives false with `ended` false, so the caller feeds more; EOF gives false
    // with `ended` true, so it stops.
    ended = result == AVERROR_EOF;
    if (result >= 0) return true;
    if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) Fail("its filters failed", result);
    return false;
}

bool FilterGraph::Receive(AVFrame* frame, bool& ended)
{
    return Received(av_buffersink_get_frame(sink_, frame), ended);
}

bool FilterGraph::ReceiveSamples(AVFrame* frame, int samples, bool& ended)
{
    return Received(av_buffersink_get_samples(sink_, frame, samples), ended);
}

}  // namespace morvex::render
