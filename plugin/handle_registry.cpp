#include "plugin/handle_registry.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <thread>

namespace morvex {

struct RegisteredHandle {
    TransitionHandle* object;
    NpiHandle value;
    std::uint32_t users;  // calls using the handle now
    bool closed;          // out of the set; destroyed when users reaches 0
    RegisteredHandle* next;
};

namespace {

// A spin guard: it is only ever held for a few dozen instructions (a
// lookup and a count), so waiting threads spin briefly and then yield. The
// standard mutex is not available to every build (the 32-bit Windows
// runtime's thread model has none).
class RegistryGuard {
public:
    void Lock()
    {
        for (int spins = 0; locked_.exchange(true, std::memory_order_acquire);)
            while (locked_.load(std::memory_order_relaxed))
                if (++spins > 64) std::this_thread::yield();
    }
    void Unlock() { locked_.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked_{false};
};

class Locked {
public:
    explicit Locked(RegistryGuard& guard) : guard_(guard) { guard_.Lock(); }
    ~Locked() { guard_.Unlock(); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

private:
    RegistryGuard& guard_;
};

// A hash set of entries chained per bucket. It starts with a bucket array of
// its own and grows fourfold when it holds twice as many handles as
// buckets, up to 2^24 buckets; if memory for a larger array is short, it
// keeps the one it has.
constexpr unsigned kInitialBucketBits = 6;
constexpr unsigned kLargestBucketBits = 24;

struct HandleSet {
    RegistryGuard guard;
    RegisteredHandle* initial_buckets[std::size_t{1} << kInitialBucketBits] = {};
    RegisteredHandle** grown_buckets = nullptr;  // null: the initial array
    unsigned bucket_bits = kInitialBucketBits;
    std::size_t count = 0;

    RegisteredHandle** Buckets() { return grown_buckets != nullptr ? grown_buckets : initial_buckets; }

    // The value's bucket, from its bits alone (Fibonacci hashing of the
    // address without its always-zero low bits).
    RegisteredHandle** BucketOf(NpiHandle value)
    {
        const std::uint64_t mixed = (static_cast<std::uint64_t>(value) >> 3) * 0x9E3779B97F4A7C15u;
        return &Buckets()[static_cast<std::size_t>(mixed >> (64 - bucket_bits))];
    }

    RegisteredHandle* Find(NpiHandle value)
    {
        for (RegisteredHandle* entry = *BucketOf(value); entry != nullptr; entry = entry->next)
            if (entry->value == value) return entry;
        return nullptr;
    }

    void Insert(RegisteredHandle* entry)
    {
        RegisteredHandle** bucket = BucketOf(entry->value);
        entry->next = *bucket;
        *bucket = entry;
        ++count;
    }

    // Unlinks the entry holding the value; null when there is none.
    RegisteredHandle* Remove(NpiHandle value)
    {
        for (RegisteredHandle** link = BucketOf(value); *link != nullptr; link = &(*link)->next) {
            RegisteredHandle* entry = *link;
            if (entry->value == value) {
                *link = entry->next;
                --count;
                return entry;
            }
        }
        return nullptr;
    }

    void GrowIfCrowded()
    {
        const std::size_t buckets = std::size_t{1} << bucket_bits;
        if (count <= 2 * buckets || bucket_bits >= kLargestBucketBits) return;
        auto** larger = new (std::nothrow) RegisteredHandle*[buckets * 4]();
        if (larger == nullptr) return;
        RegisteredHandle** old = Buckets();
        RegisteredHandle** old_grown = grown_buckets;
        grown_buckets = larger;
        bucket_bits += 2;
        count = 0;
        for (std::size_t i = 0; i < buckets; ++i)
            for (RegisteredHandle* entry = old[i]; entry != nullptr;) {
                RegisteredHandle* next = entry->next;
                Insert(entry);
                entry = next;
            }
        delete[] old_grown;
    }
};

HandleSet handles;

void Destroy(RegisteredHandle* entry)
{
    delete entry->object;  // the virtual destructor, deleting form
    delete entry;
}

}  // namespace

NpiHandle RegisterHandle(TransitionHandle* object)
{
    auto* entry = new (std::nothrow) RegisteredHandle{object, reinterpret_cast<NpiHandle>(object), 0, false, nullptr};
    if (entry == nullptr) return 0;
    const Locked locked(handles.guard);
    handles.Insert(entry);
    handles.GrowIfCrowded();
    return entry->value;
}

void CloseRegisteredHandle(NpiHandle value)
{
    RegisteredHandle* entry;
    {
        const Locked locked(handles.guard);
        entry = handles.Remove(value);
        if (entry == nullptr) return;  // never issued, or closed already
        entry->closed = true;
        if (entry->users != 0) return;  // the last call using it destroys it
    }
    Destroy(entry);
}

HandleInUse::HandleInUse(NpiHandle value) : entry_(nullptr), object_(nullptr)
{
    if (value == 0) return;
    const Locked locked(handles.guard);
    RegisteredHandle* entry = handles.Find(value);
    if (entry == nullptr) return;
    ++entry->users;
    entry_ = entry;
    object_ = entry->object;
}

HandleInUse::~HandleInUse()
{
    if (entry_ == nullptr) return;
    {
        const Locked locked(handles.guard);
        if (--entry_->users != 0 || !entry_->closed) return;
    }
    Destroy(entry_);
}

void DestroyAllHandles()
{
    RegisteredHandle** buckets = handles.Buckets();
    for (std::size_t i = 0; i < (std::size_t{1} << handles.bucket_bits); ++i) {
        for (RegisteredHandle* entry = buckets[i]; entry != nullptr;) {
            RegisteredHandle* next = entry->next;
            Destroy(entry);
            entry = next;
        }
    }
    for (RegisteredHandle*& bucket : handles.initial_buckets) bucket = nullptr;  // stale once grown
    delete[] handles.grown_buckets;
    handles.grown_buckets = nullptr;
    handles.bucket_bits = kInitialBucketBits;
    handles.count = 0;
}

}  // namespace morvex
