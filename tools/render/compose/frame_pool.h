// Frame buffers shared by the painting threads. At most `capacity` exist at
// once: Acquire() blocks while all are in use, which keeps painting from
// running far ahead of the (slower, ordered) animation encoding. Buffers
// are allocated once, zero-filled, and reused; the plug-in never writes a
// frame's row padding, so reused buffers keep it zero.
#ifndef MORVEX_RENDER_FRAME_POOL_H
#define MORVEX_RENDER_FRAME_POOL_H

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/render/input/packed_picture.h"

namespace morvex::render {

class FramePool {
public:
    FramePool(int width, int height, bool top_down, std::size_t capacity)
        : width_(width), height_(height), top_down_(top_down), capacity_(capacity) {}

    // A buffer, or null once Cancel() was called.
    std::unique_ptr<PackedPicture> Acquire()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        available_.wait(lock, [&] { return cancelled_ || !free_.empty() || created_ < capacity_; });
        if (cancelled_) return nullptr;
        if (!free_.empty()) {
            std::unique_ptr<PackedPicture> frame = std::move(free_.back());
            free_.pop_back();
            return frame;
        }
        ++created_;
        lock.unlock();
        try {
            return std::make_unique<PackedPicture>(width_, height_, top_down_);
        } catch (...) {
            lock.lock();
            --created_;
            throw;
        }
    }

    void Release(std::unique_ptr<PackedPicture> frame)
    {
        if (!frame) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_.push_back(std::move(frame));
        }
        available_.notify_one();
    }

    // Wakes every waiter; later Acquire() calls return null.
    void Cancel()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cancelled_ = true;
        }
        available_.notify_all();
    }

private:
    const int width_;
    const int height_;
    const bool top_down_;
    const std::size_t capacity_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<PackedPicture>> free_;
    std::size_t created_ = 0;
    bool cancelled_ = false;
};

}  // namespace morvex::render

#endif
