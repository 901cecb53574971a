// A libavfilter graph with the tool's own ends: buffer sources it feeds
// frames into and one buffer sink it takes frames from, the filters
// between them written as libavfilter's text ("fps=30,scale=96:64"). One
// owner, one free; errors as RenderError naming the file the graph serves.
#ifndef MORVEX_RENDER_FILTER_GRAPH_H
#define MORVEX_RENDER_FILTER_GRAPH_H

#include <cstdint>
#include <string>
#include <vector>

struct AVFilterContext;
struct AVFilterGraph;
struct AVFrame;

namespace morvex::render {

class FilterGraph {
public:
    // `subject` names what the graph serves in messages (a file). Filters
    // that cut their work in slices run on `threads` threads (0: one per
    // core); the slices are computed alike whatever their number, so the
    // bytes are the same.
    explicit FilterGraph(std::string subject, int threads = 1);
    ~FilterGraph();
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // A source: `filter` ("buffer", "abuffer") with `arguments`, labelled
    // `label` in the description. Returns its index for Send.
    int AddSource(const char* filter, const std::string& arguments, const std::string& label);
    // Links the sources to one sink ("buffersink", "abuffersink") through
    // `description`, whose unlabelled output is the sink's; then checks the
    // whole graph. Call once, after the sources.
    void Connect(const char* sink, const std::string& description);

    // `frame` into source `index` (its data referenced, not taken); null:
    // the source has ended.
    void Send(int index, const AVFrame* frame);
    // Source `index` has ended at `pts` (in its time base), where its last
    // frame ends: what filters that time their frames (fps) need for the
    // last one.
    void Close(int index, std::int64_t pts);
    // How often the graph has asked source `index` for a frame it did not
    // have since it was last fed.
    unsigned Starving(int index) const;
    // The next frame from the sink into `frame`: true when one came; false
    // when the graph needs more input first (`ended` false) or is done
    // (`ended` true).
    bool Receive(AVFrame* frame, bool& ended);
    // As Receive, `samples` a channel exactly (fewer only at the end): for
    // audio sinks.
    bool ReceiveSamples(AVFrame* frame, int samples, bool& ended);

    const std::string& subject() const { return subject_; }

private:
    [[noreturn]] void Fail(const std::string& what, int error) const;
    bool Received(int result, bool& ended) const;

    std::string subject_;
    AVFilterGraph* graph_ = nullptr;
    std::vector<AVFilterContext*> sources_;
    std::vector<std::string> labels_;
    AVFilterContext* sink_ = nullptr;
};

}  // namespace morvex::render

#endif
