/*
 * Encodes a show as several pieces side by side, each on a thread with its own sink and painter.
 * EncodeInPieces has the video plan the pieces, works out how many may run at once, then opens and
 * starts them in order; the loop and the threads meet through one mutex and condition variable.
 * SharedPictures sits between the painters and the request's picture function, so that
 * neighbouring pieces do not both read the picture they share. The first error stops the running
 * painters and is thrown once the threads are joined; the video is finished only if there was
 * none.
 */
#include "tools/render/slideshow/piece_schedule.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <thread>

#include "tools/render/common/memory_budget.h"

namespace morvex::render {
namespace {

// The pictures two pieces share: the one a piece's last transition leads
// to is the next piece's first. Read once, by whichever piece asks first;
// forgotten once both have it.
class SharedPictures {
public:
    SharedPictures(const SlideshowRequest& request, const std::vector<ShowPiece>& pieces) : request_(request)
    {
        // Starts at 1 because no transition leads into the first piece. An empty Future marks a
        // picture nobody has asked for yet.
        for (std::size_t j = 1; j < pieces.size(); ++j)
            shared_.emplace(static_cast<std::size_t>(pieces[j].first_picture), Future{});
    }

    // The first asker of a shared picture leaves a future in the map and reads; the second takes
    // the future and drops the entry, so a third ask would read the picture again. Reading happens
    // with the mutex released, so other pieces can go on.
    std::shared_ptr<const PackedPicture> Read(std::size_t i)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto it = shared_.find(i);
        if (it == shared_.end()) {
            lock.unlock();
            return std::make_shared<const PackedPicture>(request_.picture(i));
        }
        if (it->second.valid()) {
            const Future future = it->second;
            shared_.erase(it);
            lock.unlock();
            return future.get();
        }
        std::promise<std::shared_ptr<const PackedPicture>> promise;
        const Future future = promise.get_future().share();
        it->second = future;
        lock.unlock();
        try {
            promise.set_value(std::make_shared<const PackedPicture>(request_.picture(i)));
        } catch (...) {
            // The error goes into the future, so the other piece that needs this picture gets the
            // same one.
            promise.set_exception(std::current_exception());
        }
        return future.get();
    }

private:
    using Future = std::shared_future<std::shared_ptr<const PackedPicture>>;
    const SlideshowRequest& request_;
    std::mutex mutex_;
    std::map<std::size_t, Future> shared_;
};

}  // namespace

unsigned PiecesAtOnce(std::size_t pieces, unsigned cores, int threads, std::uint64_t bytes_each,
                      std::uint64_t budget)
{
    // Rounded up: 8 cores and encoders of 3 threads give 10 / 3 = 3.
    const unsigned by_cores = (cores + static_cast<unsigned>(threads) - 1) / static_cast<unsigned>(std::max(1, threads));
    const std::uint64_t by_memory = budget / std::max<std::uint64_t>(bytes_each, 1);
    const std::uint64_t at_once = std::min<std::uint64_t>({pieces, by_cores, by_memory});
    return static_cast<unsigned>(std::max<std::uint64_t>(at_once, 1));
}

void EncodeInPieces(const SlideshowRequest& request, const std::vector<ShowPiece>& pieces)
{
    VideoSink& video = *request.sink;
    std::vector<std::int64_t> starts;
    for (const ShowPiece& piece : pieces) starts.push_back(piece.first_frame);
    const PieceEncoding encoding = video.PlanPieces(starts);
    const unsigned cores = Cores();
    const std::size_t frame_bytes =
        static_cast<std::size_t>(av_image_get_buffer_size(video.input_format(), request.width, request.height, 1));
    // Each piece paints into a window of its own, on a share of the cores.
    const unsigned wanted = PiecesAtOnce(pieces.size(), cores, encoding.threads, encoding.bytes, DefaultMemoryBudget());
    // Without a job count, each piece gets the cores divided by the pieces, rounded up, and at
    // least two: 16 cores for 3 pieces give 6 each.
    const unsigned share = request.jobs != 0 ? std::max(1u, request.jobs / wanted) : std::max(2u, (cores + wanted - 1) / wanted);
    const std::uint64_t bytes_each = encoding.bytes + SlideshowWindow(frame_bytes, share) * frame_bytes;
    // Counted again because the window's size depends on the share, which needed a first count
    // made from the encoder's memory alone.
    const unsigned at_once = PiecesAtOnce(pieces.size(), cores, encoding.threads, bytes_each, DefaultMemoryBudget());

    ProgressBar progress(request.timing.total_frames(), "frames", request.progress);
    SharedPictures shared(request, pieces);
    const PictureReader read = [&shared](std::size_t i) { return shared.Read(i); };

    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::size_t, PiecePainter*> running;
    std::vector<bool> finished(pieces.size(), false);
    std::size_t oldest = 0;  // the first piece not finished
    std::exception_ptr failure;
    // Later errors are dropped; the notify wakes the loop below if it is waiting to start a piece.
    const auto fail = [&](std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = error;
        for (auto& [index, painter] : running) painter->Stop();
        changed.notify_all();
    };

    std::vector<std::thread> threads(pieces.size());
    for (std::size_t j = 0; j < pieces.size(); ++j) {
        {
            // Pieces are written in order: one that finished early waits,
            // encoded, for those before it; a few such at most.
            std::unique_lock<std::mutex> lock(mutex);
            // With at_once 4, piece 8 waits until piece 0 is finished, even when fewer than 4 are
            // running.
            changed.wait(lock, [&] { return failure || (running.size() < at_once && j - oldest < 2 * at_once); });
            if (failure) break;
        }
        std::unique_ptr<VideoSink> sink;
        std::unique_ptr<PiecePainter> painter;
        try {
            sink = video.OpenPiece(j);
            painter = std::make_unique<PiecePainter>(request, pieces[j], read, *sink, share, progress);
        } catch (...) {
            fail(std::current_exception());
            break;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            running.emplace(j, painter.get());
        }
        threads[j] = std::thread([&, j, sink = std::move(sink), painter = std::move(painter)]() mutable {
            try {
                painter->Paint();
            } catch (...) {
                fail(std::current_exception());
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                // Out of the map before the painter is destroyed, since fail() calls Stop through
                // these plain pointers.
                running.erase(j);
            }
            // The painter goes first, as it was built on a reference to the sink.
            painter.reset();
            sink.reset();
            std::lock_guard<std::mutex> lock(mutex);
            finished[j] = true;
            while (oldest < finished.size() && finished[oldest]) ++oldest;
            changed.notify_all();
        });
    }
    for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
    if (failure) std::rethrow_exception(failure);
    video.Finish();
}

}  // namespace morvex::render
