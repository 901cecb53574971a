#include "tools/render/slideshow/slideshow_pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/render/slideshow/frame_converter.h"
#include "tools/render/slideshow/progress_bar.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace morvex::render {
namespace {

constexpr std::size_t kWindowBytes = std::size_t{256} << 20;

// One distinct picture of the video: a held picture or one plug-in frame,
// lasting `frames` output frames from `first`.
struct Shot {
    std::int64_t first = 0;
    std::int64_t frames = 0;
    std::shared_ptr<const PackedPicture> still;
    std::shared_ptr<const Transition> transition;
    PluginFrame frame;
    bool top_down = true;  // the transition's from-picture's storage order, which its frames take
    AvFramePtr result;
    bool done = false;
};

class Stopped : public std::exception {};

class Pipeline {
public:
    explicit Pipeline(const SlideshowRequest& r)
        : r_(r),
          threads_(r.jobs != 0 ? r.jobs : std::max(1u, std::thread::hardware_concurrency())),
          window_(SlideshowWindow(static_cast<std::size_t>(av_image_get_buffer_size(r.sink->input_format(), r.width,
                                                                                     r.height, 1)),
                                  threads_)),
          progress_(r.timing.total_frames(), "frames", r.progress)
    {
    }

    void Run()
    {
        std::vector<std::thread> painters;
        const unsigned count = static_cast<unsigned>(std::min<std::size_t>(threads_, window_));
        for (unsigned i = 0; i < count; ++i) painters.emplace_back([this] { Guard([this] { Paint(); }); });
        std::thread planner([this] { Guard([this] { Plan(); }); });
        Guard([this] { Encode(); });
        Stop();
        planner.join();
        for (std::thread& t : painters) t.join();
        if (failure_) std::rethrow_exception(failure_);
        r_.sink->Finish();
    }

private:
    template <class Work>
    void Guard(Work work)
    {
        try {
            work();
        } catch (const Stopped&) {
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            stopped_ = true;
            changed_.notify_all();
        }
    }

    void Stop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }

    // Adds a shot at the end of the window, waiting for room.
    void Emit(std::unique_ptr<Shot> shot)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || shots_.size() < window_; });
        if (stopped_) throw Stopped();
        shots_.push_back(std::move(shot));
        changed_.notify_all();
    }

    // The reading thread: pictures in order, the next one read while the
    // frames before it are painted.
    void Plan()
    {
        const SlideshowTiming& t = r_.timing;
        const auto read = [this](std::size_t i) { return std::make_shared<const PackedPicture>(r_.picture(i)); };
        std::shared_ptr<const PackedPicture> current = read(0);
        std::future<std::shared_ptr<const PackedPicture>> next;
        if (t.pictures > 1) next = std::async(std::launch::async, read, 1);
        EmitHold(current, 0);
        for (int i = 1; i < t.pictures; ++i) {
            std::shared_ptr<const PackedPicture> incoming = next.get();
            if (i + 1 < t.pictures) next = std::async(std::launch::async, read, static_cast<std::size_t>(i + 1));
            EmitTransition(*r_.transitions[static_cast<std::size_t>(i - 1)], current, incoming,
                           t.HoldStart(i - 1) + t.hold_frames);
            current = std::move(incoming);
            EmitHold(current, i);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        planned_ = true;
        changed_.notify_all();
    }

    void EmitHold(const std::shared_ptr<const PackedPicture>& picture, int i)
    {
        if (r_.timing.hold_frames == 0) return;
        auto shot = std::make_unique<Shot>();
        shot->first = r_.timing.HoldStart(i);
        shot->frames = r_.timing.hold_frames;
        shot->still = picture;
        Emit(std::move(shot));
    }

    // A run of output frames that show the same plug-in frame is one shot.
    void EmitTransition(const ListedTransition& entry, const std::shared_ptr<const PackedPicture>& from,
                        const std::shared_ptr<const PackedPicture>& to, std::int64_t start)
    {
        const std::int64_t n = r_.timing.transition_frames;
        if (n == 0) return;
        const auto transition = std::make_shared<const Transition>(*r_.plugin, entry, *from, *to);
        const std::uint32_t limit = static_cast<std::uint32_t>(std::max(1, entry.max_frames));
        for (std::int64_t k = 0; k < n;) {
            const PluginFrame frame = TransitionFrame(k, n, limit);
            std::int64_t end = k + 1;
            while (end < n && TransitionFrame(end, n, limit) == frame) ++end;
            auto shot = std::make_unique<Shot>();
            shot->first = start + k;
            shot->frames = end - k;
            shot->transition = transition;
            shot->frame = frame;
            shot->top_down = from->top_down();
            Emit(std::move(shot));
            k = end;
        }
    }

    // A painting thread: takes the oldest shot nobody has taken.
    void Paint()
    {
        FrameConverter converter(r_.width, r_.height, r_.sink->input_format());
        std::unique_ptr<PackedPicture> canvas;
        while (true) {
            Shot* shot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || next_ < shots_.size() || planned_; });
                if (stopped_ || next_ >= shots_.size()) return;
                shot = shots_[next_++].get();
            }
            if (shot->still) {
                shot->result = converter.Convert(*shot->still);
            } else {
                if (!canvas || canvas->top_down() != shot->top_down)
                    canvas = std::make_unique<PackedPicture>(r_.width, r_.height, shot->top_down);
                shot->transition->Paint(shot->frame.a, shot->frame.b, *canvas);
                shot->result = converter.Convert(*canvas);
            }
            std::lock_guard<std::mutex> lock(mutex_);
            shot->done = true;
            changed_.notify_all();
        }
    }

    // The calling thread: hands the shots to the encoder in order.
    void Encode()
    {
        while (true) {
            std::unique_ptr<Shot> shot;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || (!shots_.empty() && shots_.front()->done) ||
                                                 (planned_ && shots_.empty()); });
                if (stopped_ || shots_.empty()) return;
                shot = std::move(shots_.front());
                shots_.pop_front();
                --next_;
                changed_.notify_all();
            }
            r_.sink->Write(*shot->result, shot->first, shot->frames);
            progress_.Advance(shot->frames);
        }
    }

    const SlideshowRequest& r_;
    const unsigned threads_;
    const std::size_t window_;
    ProgressBar progress_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Shot>> shots_;  // in video order
    std::size_t next_ = 0;                     // shots_[next_] is the oldest not yet taken
    bool planned_ = false;
    bool stopped_ = false;
    std::exception_ptr failure_;
};

}  // namespace

std::size_t SlideshowWindow(std::size_t frame_bytes, unsigned threads)
{
    const std::size_t by_memory = kWindowBytes / std::max<std::size_t>(frame_bytes, 1);
    return std::max<std::size_t>(2, std::min<std::size_t>(std::size_t{threads} + 4, by_memory));
}

void RenderSlideshow(const SlideshowRequest& request)
{
    Pipeline(request).Run();
}

}  // namespace morvex::render
