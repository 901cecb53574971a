/*
 * Replaces the global allocation functions with malloc and free plus bookkeeping. Each form of new
 * goes through Allocate and each form of delete through Release, which keeps the block count
 * balanced whether or not an Injection is alive. The switch, attempt counter and mask are one set
 * of globals shared by all threads, so Injections must not overlap: the first to end would disarm
 * the other.
 */
#include "reliability/allocation_injection.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> live_blocks{0};
std::atomic<bool> armed{false};
std::atomic<long> attempts{0};
std::atomic<std::uint64_t> failing{0};

bool ShouldFail()
{
    if (!armed.load()) return false;
    const long attempt = ++attempts;
    const std::uint64_t mask = failing.load();
    // A mask of 4 (bit 2) fails attempt 3 alone. From attempt 65 on the shift would reach 64 bits,
    // which is undefined, so bit 63 answers instead.
    return attempt >= 64 ? (mask >> 63) != 0 : ((mask >> (attempt - 1)) & 1) != 0;
}

void* Allocate(std::size_t bytes)
{
    if (ShouldFail()) return nullptr;
    // malloc(0) may return null, which would pass for a failed allocation.
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    if (block != nullptr) ++live_blocks;
    return block;
}

void Release(void* block)
{
    if (block == nullptr) return;
    --live_blocks;
    std::free(block);
}

}  // namespace

namespace morvex_test {

long LiveBlocks() { return live_blocks.load(); }

Injection::Injection(std::uint64_t failing_mask)
{
    attempts = 0;
    failing = failing_mask;
    // Armed last, so an attempt that is counted finds the new mask and a counter restarted at 0.
    armed = true;
}

Injection::~Injection() { armed = false; }

long Injection::attempts_made() const { return attempts.load(); }

}  // namespace morvex_test

void* operator new(std::size_t bytes)
{
    if (void* block = Allocate(bytes)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes)
{
    if (void* block = Allocate(bytes)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
