#include "tools/render/preview/render_pipeline.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/render/output/atomic_output.h"
#include "tools/render/output/bmp_writer.h"
#include "tools/render/compose/contact_sheet.h"
#include "tools/render/compose/frame_pool.h"
#include "tools/render/output/jpeg_writer.h"
#include "tools/render/output/frame_converter.h"
#include "tools/render/output/png_codec.h"
#include "tools/render/output/video_sink.h"
#include "tools/render/terminal/progress_bar.h"
#include "tools/render/common/render_error.h"
#include "tools/render/compose/transition_text.h"

namespace morvex::render {
namespace {

namespace fs = std::filesystem;

// The animations count time in milliseconds: a slideshow at 1000 frames a
// second, each picture lasting its milliseconds.
constexpr int kMillisecondTicks = 1000;

// Above this many pixels PNG frames are compressed for speed.
constexpr long kLargePicture = 1'000'000;

std::string FrameFileName(std::uint32_t a, FrameFormat format)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%02u.%s", a,
                  format == FrameFormat::kPng ? "png" : format == FrameFormat::kJpeg ? "jpg" : "bmp");
    return name;
}

// The names FrameFileName gives, in any of the frame formats: the files a
// rerun may replace or remove in a frame folder.
bool IsFrameFileName(const std::string& name)
{
    const auto digit = [&](std::size_t i) { return name[i] >= '0' && name[i] <= '9'; };
    if (name.size() != 12 || name.compare(0, 6, "frame-") != 0 || !digit(6) || !digit(7) || name[8] != '.') return false;
    const std::string ext = name.substr(9);
    return ext == "png" || ext == "bmp" || ext == "jpg";
}

// A transition's animation while it is written: a slideshow of its two
// pictures through the slideshow's sinks, timed in milliseconds.
struct Animation {
    std::unique_ptr<AtomicFile> file;
    std::unique_ptr<VideoSink> sink;
    std::unique_ptr<FrameBuffers> buffers;
    std::unique_ptr<FrameConverter> converter;
    std::int64_t clock_ms = 0;  // where the next picture starts
    int pictures = 0;

    void Add(const PackedPicture& picture, int duration_ms)
    {
        const AvFramePtr frame = converter->Convert(picture);
        sink->Write(*frame, clock_ms, duration_ms);
        clock_ms += duration_ms;
        ++pictures;
    }
};

// Everything about one transition while its frames are in flight.
struct TransitionWork {
    const ListedTransition* entry = nullptr;
    std::size_t row = 0;
    std::string stem;

    // Opened by the first frame to start, closed after the last is painted,
    // so only the transitions being painted hold the plug-in's copies.
    std::once_flag opened;
    std::unique_ptr<Transition> handle;
    std::atomic<std::uint32_t> painted{0};

    std::unique_ptr<AtomicDirectory> frames_dir;
    std::atomic<std::uint32_t> frames_written{0};

    // Frames reach the animation in order: whoever delivers the frame the
    // encoder waits for encodes it and every later one already waiting.
    std::mutex mutex;
    std::map<std::uint32_t, std::unique_ptr<PackedPicture>> waiting;
    std::uint32_t next_to_encode = 0;
    bool encoding = false;
    std::unique_ptr<Animation> animation;
};

std::vector<SheetRowLabel> SheetLabels(const std::vector<const ListedTransition*>& transitions)
{
    std::vector<SheetRowLabel> labels;
    for (const ListedTransition* e : transitions) labels.push_back({e->index, e->name, e->slug});
    return labels;
}

class Pipeline {
public:
    explicit Pipeline(const RenderRequest& r)
        : r_(r),
          work_(r.transitions.size()),
          pool_(r.from->width(), r.from->height(), r.from->top_down(), PoolCapacity(r)),
          progress_(static_cast<std::int64_t>(r.transitions.size() * r.frames), "frames", r.progress)
    {
        if (r.sheet)
            sheet_ = std::make_unique<ContactSheet>(r.from->width(), r.from->height(), r.frames, SheetLabels(r.transitions),
                                                    *r.from, *r.to, *r.text);
        for (std::size_t i = 0; i < work_.size(); ++i) {
            work_[i].entry = r.transitions[i];
            work_[i].row = i;
            work_[i].stem = FileStem(r.transitions[i]->index, r.transitions[i]->slug);
        }
    }

    void Run()
    {
        const unsigned threads = Threads();
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < threads; ++i) workers.emplace_back([this] { Work(); });
        for (std::thread& t : workers) t.join();
        if (failure_) std::rethrow_exception(failure_);
        if (sheet_) {
            const fs::path path = r_.out_dir / "transitions.png";
            AtomicFile file(path);
            WritePng(sheet_->picture(), file.stream(), false, path.string());
            file.Commit();
            Written(path.string() + "  (contact sheet, " + Count(sheet_->row_count(), "row") + ")");
        }
    }

private:
    static std::size_t PoolCapacity(const RenderRequest& r) { return 2 * static_cast<std::size_t>(Threads(r)) + 2; }
    static unsigned Threads(const RenderRequest& r) { return std::max(1u, r.jobs); }

    static std::string Count(std::size_t n, const std::string& thing)
    {
        return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
    }

    void Written(const std::string& line)
    {
        if (r_.written == nullptr) return;
        std::lock_guard<std::mutex> lock(written_mutex_);
        r_.written->push_back(line);
    }
    unsigned Threads() const { return Threads(r_); }

    void Work()
    {
        try {
            const std::size_t total = work_.size() * r_.frames;
            while (true) {
                // A buffer first, then a job: jobs are taken in order, and
                // each transition's frames come in increasing order, so the
                // frame an animation waits for always holds a buffer or is
                // done, and waiting for a buffer can never deadlock.
                std::unique_ptr<PackedPicture> frame = pool_.Acquire();
                if (!frame) return;
                const std::size_t job = next_job_.fetch_add(1);
                if (job >= total || cancelled_.load()) {
                    pool_.Release(std::move(frame));
                    return;
                }
                std::size_t transition;
                std::uint32_t a;
                JobAt(job, transition, a);
                TransitionWork& w = work_[transition];
                Paint(w, a, *frame);
                Deliver(w, a, std::move(frame));
            }
        } catch (...) {
            Fail(std::current_exception());
        }
    }

    // Jobs run through the transitions in groups of one per thread, and
    // within a group frame by frame across its transitions (frame 0 of
    // each, then frame 1 of each, ...). Every transition's animation is
    // encoded by one thread at a time, so this keeps a whole group's
    // encoders busy at once, while only that group holds plug-in handles.
    void JobAt(std::size_t job, std::size_t& transition, std::uint32_t& a) const
    {
        const std::size_t group = std::min<std::size_t>(Threads(), work_.size());
        const std::size_t first = job / (group * r_.frames) * group;
        const std::size_t size = std::min(group, work_.size() - first);
        const std::size_t offset = job - first * r_.frames;
        transition = first + offset % size;
        a = static_cast<std::uint32_t>(offset / size);
    }

    void Fail(std::exception_ptr error)
    {
        {
            std::lock_guard<std::mutex> lock(failure_mutex_);
            if (!failure_) failure_ = error;
        }
        cancelled_ = true;
        pool_.Cancel();
    }

    void Paint(TransitionWork& w, std::uint32_t a, PackedPicture& frame)
    {
        std::call_once(w.opened, [&] {
            w.handle = std::make_unique<Transition>(*r_.plugin, *w.entry, *r_.from, *r_.to);
            if (r_.frame_format != FrameFormat::kNone)
                w.frames_dir = std::make_unique<AtomicDirectory>(r_.out_dir / w.stem, IsFrameFileName);
        });
        w.handle->Paint(a, r_.frames, frame);
        if (w.painted.fetch_add(1) + 1 == r_.frames) w.handle.reset();

        const int column = sheet_ ? sheet_->ColumnOf(a) : -1;
        if (column > 0) sheet_->Place(w.row, column, frame);
        if (w.frames_dir) {
            const std::string name = FrameFileName(a, r_.frame_format);
            AtomicFile file(w.frames_dir->staging() / name, w.frames_dir->path() / name);
            if (r_.frame_format == FrameFormat::kPng)
                WritePng(frame, file.stream(), static_cast<long>(frame.width()) * frame.height() > kLargePicture,
                         file.shown().string());
            else if (r_.frame_format == FrameFormat::kJpeg)
                WriteJpeg(frame, r_.jpeg_quality, file);
            else
                WriteBmp(frame, file);
            file.Commit();
            if (w.frames_written.fetch_add(1) + 1 == r_.frames) {
                w.frames_dir->Commit();
                Written(w.frames_dir->path().string() + "/  (" + Count(r_.frames, "frame") + ")");
            }
        }
    }

    void Deliver(TransitionWork& w, std::uint32_t a, std::unique_ptr<PackedPicture> frame)
    {
        std::unique_lock<std::mutex> lock(w.mutex);
        w.waiting.emplace(a, std::move(frame));
        if (w.encoding) return;
        w.encoding = true;
        while (!cancelled_.load()) {
            const auto it = w.waiting.find(w.next_to_encode);
            if (it == w.waiting.end()) break;
            std::unique_ptr<PackedPicture> next = std::move(it->second);
            w.waiting.erase(it);
            const std::uint32_t n = w.next_to_encode;
            lock.unlock();
            Encode(w, n, *next);
            progress_.Advance(1);
            pool_.Release(std::move(next));
            lock.lock();
            ++w.next_to_encode;
        }
        w.encoding = false;
    }

    // Runs for one transition at a time, frames in order.
    void Encode(TransitionWork& w, std::uint32_t a, const PackedPicture& frame)
    {
        if (r_.animation.format == AnimationFormat::kNone) {
            return;
        }
        const fs::path path = r_.out_dir / (w.stem + AnimationExtension(r_.animation.format));
        if (a == 0) {
            auto animation = std::make_unique<Animation>();
            animation->file = std::make_unique<AtomicFile>(path);
            SinkSettings settings;
            settings.path = TemporaryPath(path).string();
            settings.name = path.string();
            settings.width = frame.width();
            settings.height = frame.height();
            settings.fps = {kMillisecondTicks, 1};
            settings.quality = r_.animation.quality;
            settings.loop = r_.animation.loop;
            settings.threads = 1;  // the other transitions' animations keep the cores busy
            animation->sink = OpenVideoSink(AnimationContainer(r_.animation.format), settings);
            animation->buffers =
                std::make_unique<FrameBuffers>(frame.width(), frame.height(), animation->sink->input_format());
            animation->converter = std::make_unique<FrameConverter>(*animation->buffers);
            w.animation = std::move(animation);
            if (r_.hold_ms > 0) w.animation->Add(*r_.from, r_.hold_ms);
        }
        w.animation->Add(frame, r_.frame_ms);
        if (a + 1 == r_.frames) {
            if (r_.hold_ms > 0) w.animation->Add(*r_.to, r_.hold_ms);
            w.animation->sink->Finish();
            w.animation->file->Commit();
            const int loop = r_.animation.loop;
            Written(path.string() + "  (" + Count(static_cast<std::size_t>(w.animation->pictures), "frame") + ", " +
                    (loop == 0 ? std::string("loops forever") : "plays " + Count(static_cast<std::size_t>(loop), "time")) +
                    ")");
            w.animation.reset();
        }
    }

    const RenderRequest& r_;
    std::vector<TransitionWork> work_;
    FramePool pool_;
    ProgressBar progress_;
    std::unique_ptr<ContactSheet> sheet_;
    std::atomic<std::size_t> next_job_{0};
    std::atomic<bool> cancelled_{false};
    std::mutex failure_mutex_;
    std::mutex written_mutex_;
    std::exception_ptr failure_;
};

}  // namespace

int FrameDurationMs(std::uint32_t b, double duration)
{
    return std::max(20, static_cast<int>(std::lround(duration * 1000 / b)));
}

void Render(const RenderRequest& request)
{
    Pipeline(request).Run();
}

}  // namespace morvex::render
