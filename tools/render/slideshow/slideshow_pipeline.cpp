#include "tools/render/slideshow/slideshow_pipeline.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/render/output/frame_converter.h"
#include "tools/render/slideshow/piece_schedule.h"
#include "tools/render/slideshow/shot_painter.h"
#include "tools/render/terminal/progress_bar.h"

extern "C" {
#include <libavutil/imgutils.h>
}

namespace morvex::render {
namespace {

constexpr std::size_t kWindowBytes = std::size_t{256} << 20;

// A distinct picture of the video lasting `frames` output frames from
// `first`, mixed with the background at `level` during the fades at the
// ends.
struct Shot {
    std::int64_t first = 0;
    std::int64_t frames = 0;
    ShotPaint paint;
    std::optional<MixLevel> level;
    AvFramePtr result;
    bool done = false;
};

class Stopped : public std::exception {};

class Pipeline {
public:
    Pipeline(const SlideshowRequest& r, const ShowPiece& piece, const PictureReader& read, VideoSink& sink,
             unsigned painters, ProgressBar& progress)
        : r_(r),
          piece_(piece),
          read_(read),
          sink_(sink),
          threads_(painters),
          window_(SlideshowWindow(static_cast<std::size_t>(av_image_get_buffer_size(sink.input_format(), r.width,
                                                                                     r.height, 1)),
                                  threads_)),
          total_frames_(r.timing.total_frames()),
          buffers_(r.width, r.height, sink.input_format()),
          progress_(progress)
    {
    }

    // Paints and encodes the piece, then finishes its sink; returns early,
    // the sink unfinished, when stopped from another thread.
    void Run()
    {
        std::vector<std::thread> painters;
        const unsigned count = static_cast<unsigned>(std::min<std::size_t>(threads_, window_));
        for (unsigned i = 0; i < count; ++i) painters.emplace_back([this] { Guard([this] { Paint(); }); });
        std::thread planner([this] { Guard([this] { Plan(); }); });
        Guard([this] { Encode(); });
        const bool complete = Stop();
        planner.join();
        for (std::thread& t : painters) t.join();
        if (failure_) std::rethrow_exception(failure_);
        if (complete) sink_.Finish();
    }

    // Ends Run() soon; true when every shot had been encoded already.
    bool Stop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const bool complete = planned_ && shots_.empty() && !stopped_;
        stopped_ = true;
        changed_.notify_all();
        return complete;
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
        // The piece's pictures, and the one its last transition leads to.
        const int first = piece_.first_picture, last = std::min(piece_.end_picture, t.pictures() - 1);
        std::shared_ptr<const PackedPicture> current = read_(static_cast<std::size_t>(first));
        std::future<std::shared_ptr<const PackedPicture>> next;
        if (first < last) next = std::async(std::launch::async, read_, static_cast<std::size_t>(first + 1));
        std::int64_t position = piece_.first_frame;
        EmitShown(current, first, position);
        for (int i = first + 1; i <= last; ++i) {
            std::shared_ptr<const PackedPicture> incoming = next.get();
            if (i < last) next = std::async(std::launch::async, read_, static_cast<std::size_t>(i + 1));
            const std::size_t gap = static_cast<std::size_t>(i - 1);
            EmitTransition(r_.transitions[gap], t.transitions[gap], current, incoming, position, i - 1);
            current = std::move(incoming);
            if (i < piece_.end_picture) EmitShown(current, i, position);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        planned_ = true;
        changed_.notify_all();
    }

    // How much of the picture output frame k shows against the background,
    // or none when it is outside the fades at the ends.
    std::optional<MixLevel> LevelAt(std::int64_t k) const
    {
        const SlideshowTiming& t = r_.timing;
        const std::int64_t from_end = total_frames_ - 1 - k;
        const bool in = k < t.fade_in, out = from_end < t.fade_out;
        if (!in && !out) return std::nullopt;
        MixLevel level{1, 1};
        if (in) level = {k, t.fade_in};
        if (out) level = {level.num * from_end, level.den * t.fade_out};
        return level;
    }

    // Emits `shot` as it is, or split where it enters the fades at the
    // ends: each of their frames its own shot, at its own level.
    void EmitTimed(std::unique_ptr<Shot> shot)
    {
        const std::int64_t end = shot->first + shot->frames;
        const std::int64_t plain_begin = std::max(shot->first, r_.timing.fade_in);
        const std::int64_t plain_end = std::min(end, total_frames_ - r_.timing.fade_out);
        if (plain_begin == shot->first && plain_end == end) {
            Emit(std::move(shot));
            return;
        }
        for (std::int64_t k = shot->first; k < end;) {
            auto part = std::make_unique<Shot>();
            part->first = k;
            part->frames = 1;
            part->paint = shot->paint;
            part->level = LevelAt(k);
            if (k == plain_begin && plain_end > plain_begin) part->frames = plain_end - plain_begin;
            k += part->frames;
            Emit(std::move(part));
        }
    }

    bool Moves(int i) const
    {
        return !r_.motions.empty() && r_.motions[static_cast<std::size_t>(i)].motion.has_value();
    }

    // The 32-bit copy a moving picture is resampled from, made once: the
    // last one made is kept for the next frames, and the next picture's. A
    // picture held still in a transition with a moving one is copied as it
    // is, and resampled in place (pixel for pixel: the same bytes).
    std::shared_ptr<const MotionSource> Moving(const std::shared_ptr<const PackedPicture>& picture, bool still)
    {
        for (auto& [key, source] : moving_)
            if (key == picture.get()) return source;
        moving_[0] = moving_[1];
        moving_[1] = {picture.get(), std::make_shared<const MotionSource>(*picture, still ? 1 : r_.motion_density)};
        return moving_[1].second;
    }

    // How far output frame k is through picture i's motion: from the start
    // of the transition that brings it in to the end of the one that takes
    // it away (the video's ends for the first and last), at frame centres.
    double MotionAt(int i, std::int64_t k) const
    {
        const SlideshowTiming& t = r_.timing;
        const std::size_t n = static_cast<std::size_t>(i);
        const std::int64_t start = t.HoldStart(i) - (i > 0 ? t.transitions[n - 1] : 0);
        const std::int64_t end = t.HoldStart(i) + t.holds[n] + (i + 1 < t.pictures() ? t.transitions[n] : 0);
        return (static_cast<double>(k - start) + 0.5) / static_cast<double>(std::max<std::int64_t>(1, end - start));
    }

    // Picture i as it is at output frame k; a clip's frame stays still.
    MovingPicture MovingAt(const std::shared_ptr<const PackedPicture>& picture, int i, std::int64_t k)
    {
        if (IsClip(i)) return {nullptr, nullptr, 0, static_cast<std::size_t>(i), false, picture};
        static const Motion kStill;
        const PictureMotion& m = r_.motions[static_cast<std::size_t>(i)];
        if (!m.motion) return {Moving(picture, true), &kStill, 0, static_cast<std::size_t>(i), false, nullptr};
        return {Moving(picture, false), &*m.motion, MotionAt(i, k), static_cast<std::size_t>(i), m.caption_on_frames, nullptr};
    }

    bool IsClip(int i) const
    {
        return static_cast<std::size_t>(i) < r_.clips.size() && r_.clips[static_cast<std::size_t>(i)];
    }

    // Picture i on screen between its transitions: held, or played when it
    // is a clip, after which `picture` is the clip's last frame.
    void EmitShown(std::shared_ptr<const PackedPicture>& picture, int i, std::int64_t& position)
    {
        if (!IsClip(i)) {
            EmitHold(picture, i, position);
            return;
        }
        picture = r_.play(static_cast<std::size_t>(i), r_.timing.holds[static_cast<std::size_t>(i)],
                          [&](std::shared_ptr<const PackedPicture> frame, std::int64_t frames) {
                              auto shot = std::make_unique<Shot>();
                              shot->first = position;
                              shot->frames = frames;
                              shot->paint = HoldShot{std::move(frame)};
                              position += frames;
                              EmitTimed(std::move(shot));
                          });
    }

    void EmitHold(const std::shared_ptr<const PackedPicture>& picture, int i, std::int64_t& position)
    {
        const std::int64_t frames = r_.timing.holds[static_cast<std::size_t>(i)];
        if (frames == 0) return;
        if (Moves(i)) {
            // Every frame of a moving picture is its own.
            for (std::int64_t k = position; k < position + frames; ++k) {
                auto shot = std::make_unique<Shot>();
                shot->first = k;
                shot->frames = 1;
                shot->paint = MovingHoldShot{MovingAt(picture, i, k)};
                EmitTimed(std::move(shot));
            }
            position += frames;
            return;
        }
        auto shot = std::make_unique<Shot>();
        shot->first = position;
        shot->frames = frames;
        shot->paint = HoldShot{picture};
        position += frames;
        EmitTimed(std::move(shot));
    }

    // A run of output frames that show the same plug-in frame is one shot;
    // every frame of a tool fade is its own.
    void EmitTransition(const TransitionChoice& choice, std::int64_t n,
                        const std::shared_ptr<const PackedPicture>& from,
                        const std::shared_ptr<const PackedPicture>& to, std::int64_t& position, int i)
    {
        if (n == 0) return;
        const std::int64_t start = position;
        position += n;
        // Between two clips, or pictures that do not move, nothing moves.
        if (Moves(i) || Moves(i + 1)) {
            for (std::int64_t k = 0; k < n; ++k) {
                auto shot = std::make_unique<Shot>();
                shot->first = start + k;
                shot->frames = 1;
                shot->paint = MovingTransitionShot{MovingAt(from, i, start + k), MovingAt(to, i + 1, start + k), choice,
                                                   TransitionFrame(k, n, choice.max_frames()), FadeProgress(k, n)};
                EmitTimed(std::move(shot));
            }
            return;
        }
        std::shared_ptr<const Transition> transition;
        if (choice.plugin != nullptr) transition = std::make_shared<const Transition>(*r_.plugin, *choice.plugin, *from, *to);
        const std::uint32_t limit = choice.max_frames();
        for (std::int64_t k = 0; k < n;) {
            auto shot = std::make_unique<Shot>();
            std::int64_t end = k + 1;
            if (transition) {
                const PluginFrame frame = TransitionFrame(k, n, limit);
                while (end < n && TransitionFrame(end, n, limit) == frame) ++end;
                shot->paint = PluginFrameShot{transition, frame, from->top_down()};
            } else {
                shot->paint = FadeShot{choice.fade, from, to, FadeProgress(k, n), from->top_down()};
            }
            shot->first = start + k;
            shot->frames = end - k;
            EmitTimed(std::move(shot));
            k = end;
        }
    }

    // A painting thread: takes the oldest shot nobody has taken.
    void Paint()
    {
        ShotPainter painter(*r_.plugin, r_.width, r_.height, !r_.motions.empty(), r_.background, buffers_, r_.caption);
        while (true) {
            Shot* shot = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                changed_.wait(lock, [&] { return stopped_ || next_ < shots_.size() || planned_; });
                if (stopped_ || next_ >= shots_.size()) return;
                shot = shots_[next_++].get();
            }
            shot->result = painter.Paint(shot->paint, shot->level);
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
            sink_.Write(*shot->result, shot->first, shot->frames);
            progress_.Advance(shot->frames);
        }
    }

    const SlideshowRequest& r_;
    const ShowPiece piece_;
    const PictureReader& read_;
    VideoSink& sink_;
    const unsigned threads_;
    const std::size_t window_;
    const std::int64_t total_frames_;
    FrameBuffers buffers_;
    ProgressBar& progress_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<Shot>> shots_;  // in video order
    // The planner's last two moving pictures (their 32-bit copies).
    std::pair<const PackedPicture*, std::shared_ptr<const MotionSource>> moving_[2];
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

struct PiecePainter::Run {
    Run(const SlideshowRequest& request, const ShowPiece& piece, const PictureReader& read, VideoSink& sink,
        unsigned painters, ProgressBar& progress)
        : pipeline(request, piece, read, sink, painters, progress)
    {
    }
    Pipeline pipeline;
};

PiecePainter::PiecePainter(const SlideshowRequest& request, const ShowPiece& piece, const PictureReader& read,
                           VideoSink& sink, unsigned painters, ProgressBar& progress)
    : run_(std::make_unique<Run>(request, piece, read, sink, painters, progress))
{
}

PiecePainter::~PiecePainter() = default;

void PiecePainter::Paint()
{
    run_->pipeline.Run();
}

void PiecePainter::Stop()
{
    run_->pipeline.Stop();
}

unsigned Cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

void RenderSlideshow(const SlideshowRequest& request)
{
    const std::int64_t piece_frames = request.sink->piece_frames();
    if (piece_frames > 0) {
        EncodeInPieces(request, CutIntoPieces(request.timing, piece_frames));
        return;
    }
    ProgressBar progress(request.timing.total_frames(), "frames", request.progress);
    const PictureReader read = [&request](std::size_t i) {
        return std::make_shared<const PackedPicture>(request.picture(i));
    };
    PiecePainter(request, WholeShow(request.timing), read, *request.sink, request.jobs != 0 ? request.jobs : Cores(),
                 progress)
        .Paint();
}

}  // namespace morvex::render
