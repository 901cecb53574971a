#include "engine/executors/fast/write_policy.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "engine/executors/fast/write_probe.h"

namespace morvex {

namespace {

// A policy in one byte: bit 0 streaming spans, bit 1 prefetched spans, bit
// 2 streaming blends, bit 3 blended runs; kDecided marks a value that holds
// a policy.
constexpr std::uint8_t kDecided = 0x80;
constexpr std::uint8_t kUndecided = 0x00;
constexpr std::uint8_t kMeasuring = 0x40;

std::uint8_t Pack(const WritePolicy& p)
{
    return static_cast<std::uint8_t>(kDecided | (p.span_stores == StoreKind::kStreaming ? 1 : 0) |
                                      (p.prefetch_spans ? 2 : 0) | (p.blend_stores == StoreKind::kStreaming ? 4 : 0) | (p.blend_many_runs ? 8 : 0));
}

WritePolicy Unpack(std::uint8_t bits)
{
    WritePolicy p;
    p.span_stores = (bits & 1) != 0 ? StoreKind::kStreaming : StoreKind::kOrdinary;
    p.prefetch_spans = (bits & 2) != 0;
    p.blend_many_runs = (bits & 8) != 0;
    p.blend_stores = (bits & 4) != 0 ? StoreKind::kStreaming : StoreKind::kOrdinary;
    return p;
}

// Size classes: a quarter of an octave of pixel bytes each, so that frames
// of nearly the same size share one measurement and frames either side of a
// cache's size do not.
constexpr int kClassCount = 64 * 4;

int SizeClass(std::uint64_t bytes)
{
    int octave = 0;
    while (octave < 63 && (bytes >> (octave + 1)) != 0) ++octave;
    const auto quarter = octave >= 2 ? static_cast<int>((bytes >> (octave - 2)) & 3) : 0;
    return 4 * octave + quarter;
}

// The process's decisions, by size class: kUndecided, kMeasuring, or a
// packed policy. Constant-initialised, so usable from the first call of
// any thread, and nothing to free at unload.
std::atomic<std::uint8_t> g_decisions[kClassCount];

// A forced policy (packed), kUndecided when the library measures; kMeasuring
// until the environment has been read.
std::atomic<std::uint8_t> g_forced{kMeasuring};

std::uint8_t Forced()
{
    std::uint8_t forced = g_forced.load(std::memory_order_acquire);
    if (forced != kMeasuring) return forced;
    WritePolicy policy;
    bool measure = true;
    const char* text = std::getenv("MORVEX_WRITE_POLICY");
    const std::uint8_t from_environment =
        text != nullptr && ParseWritePolicy(text, &policy, &measure) && !measure ? Pack(policy) : kUndecided;
    // A ForceWritePolicy that came first wins.
    g_forced.compare_exchange_strong(forced, from_environment, std::memory_order_acq_rel);
    return g_forced.load(std::memory_order_acquire);
}

}  // namespace

WritePolicy WritePolicyByIndex(int index) { return Unpack(static_cast<std::uint8_t>(index & 15)); }

std::string WritePolicyName(const WritePolicy& policy)
{
    auto stores = [](StoreKind kind) { return kind == StoreKind::kStreaming ? "streaming" : "ordinary"; };
    return std::string("spans ") + stores(policy.span_stores) + (policy.prefetch_spans ? ", prefetched" : "") +
           "; blends " + stores(policy.blend_stores) + (policy.blend_many_runs ? "; many runs blended" : "");
}

bool ParseWritePolicy(const char* text, WritePolicy* policy, bool* measure)
{
    static const struct {
        const char* name;
        StoreKind spans, blends;
    } kStoreNames[] = {
        {"ordinary", StoreKind::kOrdinary, StoreKind::kOrdinary},
        {"streaming", StoreKind::kStreaming, StoreKind::kStreaming},
        {"streaming-spans", StoreKind::kStreaming, StoreKind::kOrdinary},
        {"streaming-blends", StoreKind::kOrdinary, StoreKind::kStreaming},
    };
    if (std::strcmp(text, "") == 0 || std::strcmp(text, "measure") == 0) {
        *measure = true;
        return true;
    }
    // The stores, then options after commas, each at most once.
    const char* end = std::strchr(text, ',');
    std::size_t length = end != nullptr ? static_cast<std::size_t>(end - text) : std::strlen(text);
    WritePolicy parsed;
    bool known = false;
    for (const auto& entry : kStoreNames) {
        if (std::strlen(entry.name) == length && std::strncmp(entry.name, text, length) == 0) {
            parsed.span_stores = entry.spans;
            parsed.blend_stores = entry.blends;
            known = true;
        }
    }
    while (known && end != nullptr) {
        const char* option = end + 1;
        end = std::strchr(option, ',');
        length = end != nullptr ? static_cast<std::size_t>(end - option) : std::strlen(option);
        auto is = [&](const char* name) { return std::strlen(name) == length && std::strncmp(name, option, length) == 0; };
        if (is("prefetch") && !parsed.prefetch_spans)
            parsed.prefetch_spans = true;
        else if (is("blended-runs") && !parsed.blend_many_runs)
            parsed.blend_many_runs = true;
        else
            known = false;
    }
    if (!known) return false;
    *policy = parsed;
    *measure = false;
    return true;
}

void ForceWritePolicy(const WritePolicy* policy)
{
    g_forced.store(policy != nullptr ? Pack(*policy) : kUndecided, std::memory_order_release);
}

bool DecidedWritePolicy(std::uint64_t bytes, WritePolicy* policy)
{
    const std::uint8_t state = g_decisions[SizeClass(bytes)].load(std::memory_order_acquire);
    if ((state & kDecided) == 0) return false;
    *policy = Unpack(state);
    return true;
}

WritePolicy ChooseWritePolicy(const ProbeFrame& frame)
{
    const std::uint8_t forced = Forced();
    if (forced != kUndecided) return Unpack(forced);
    const std::uint64_t bytes = static_cast<std::uint64_t>(frame.row_bytes) * static_cast<std::uint64_t>(frame.rows);
    if (bytes <= kProbeMinBytes) return WritePolicy{};
    std::atomic<std::uint8_t>& decision = g_decisions[SizeClass(bytes)];
    std::uint8_t state = decision.load(std::memory_order_acquire);
    if ((state & kDecided) != 0) return Unpack(state);
    // One thread measures; the others write the ordinary way meanwhile.
    if (state != kUndecided || !decision.compare_exchange_strong(state, kMeasuring, std::memory_order_acq_rel))
        return WritePolicy{};
    const WritePolicy chosen = MeasureWritePolicy(frame).chosen;
    decision.store(Pack(chosen), std::memory_order_release);
    return chosen;
}

}  // namespace morvex
