// Frame time of the frei0r plug-ins as a host calls them (f0r_update2 on
// RGBA frames), against one memcpy of the frame and against frei0r's own
// simplest mixers, blend and xfade0r, all in the same run.
//
// Each round times, for every subject in turn, 31 calls one by one: a
// memcpy of the frame's bytes from one of the two inputs (alternating) into
// the output; each plug-in at progress k / 30 for k = 0 ... 30 (so every
// frame of 31 once); blend and xfade0r at the same progress steps. The
// table gives the median per call and its ratio to the median memcpy.
//
//   build/native/morvex-frei0r-bench [--rounds=N] [--system-plugins=DIR]
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <frei0r.h>
}

#include "engine/catalogue/transition_list.h"

namespace {

using Clock = std::chrono::steady_clock;

// An owned pixel buffer on a 64-byte boundary. std::aligned_alloc wants a size that is a multiple
// of the alignment, so n is rounded up (100 becomes 128), while bytes keeps the size asked for.
// Copying is deleted because two owners would free the same block.
struct Frame {
    std::size_t bytes = 0;
    std::uint8_t* data = nullptr;
    explicit Frame(std::size_t n) : bytes(n), data(static_cast<std::uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64))) {}
    ~Frame() { std::free(data); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    const std::uint32_t* in() const { return reinterpret_cast<const std::uint32_t*>(data); }
    std::uint32_t* out() { return reinterpret_cast<std::uint32_t*>(data); }
};

// One loaded plug-in with its entry points. The library stays loaded for the whole run, but
// instance and samples belong to one frame size and are renewed for the next. Samples are in
// seconds.
struct Mixer {
    std::string name;
    void* library = nullptr;
    f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
    void (*destruct)(f0r_instance_t) = nullptr;
    void (*set_param_value)(f0r_instance_t, f0r_param_t, int) = nullptr;
    void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*) = nullptr;
    f0r_instance_t instance = nullptr;
    std::vector<double> samples;
};

bool Open(Mixer& m, const std::string& path)
{
    // RTLD_NOW resolves the plug-in's symbols here, so that no lazy binding falls into a timed
    // call. RTLD_LOCAL keeps the f0r_ names, which every plug-in exports alike, from being shared
    // between libraries.
    m.library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m.library == nullptr) {
        std::fprintf(stderr, "morvex-frei0r-bench: %s\n", dlerror());
        return false;
    }
    auto init = reinterpret_cast<int (*)()>(dlsym(m.library, "f0r_init"));
    m.construct = reinterpret_cast<decltype(m.construct)>(dlsym(m.library, "f0r_construct"));
    m.destruct = reinterpret_cast<decltype(m.destruct)>(dlsym(m.library, "f0r_destruct"));
    m.set_param_value = reinterpret_cast<decltype(m.set_param_value)>(dlsym(m.library, "f0r_set_param_value"));
    m.update2 = reinterpret_cast<decltype(m.update2)>(dlsym(m.library, "f0r_update2"));
    if (init == nullptr || m.construct == nullptr || m.destruct == nullptr || m.set_param_value == nullptr ||
        m.update2 == nullptr) {
        std::fprintf(stderr, "morvex-frei0r-bench: %s: not a frei0r mixer\n", path.c_str());
        return false;
    }
    // frei0r requires f0r_init before any instance is constructed, so it runs once here, after all
    // the needed entry points are found.
    init();
    return true;
}

// Takes the samples by value, so sorting leaves the caller's order alone. An odd count gives the
// middle value, an even one the mean of the middle two: 1, 2, 4, 9 gives 3.
double Median(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// A linear congruential generator, wrapping modulo 2^32. The top byte is used because the low bits
// of such a generator repeat after short periods.
void Fill(Frame& f, std::uint32_t seed)
{
    for (std::size_t i = 0; i < f.bytes; ++i) {
        seed = seed * 1664525u + 1013904223u;
        f.data[i] = static_cast<std::uint8_t>(seed >> 24);
    }
}

constexpr int kCalls = 31;

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    std::string system_dir = "/usr/lib/frei0r-1";
    for (int i = 1; i < argc; ++i) {
        // atoi gives 0 for text that is not a number, and the lower bound turns that into one
        // round, so the medians always have samples.
        if (std::strncmp(argv[i], "--rounds=", 9) == 0) rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--system-plugins=", 17) == 0) system_dir = argv[i] + 17;
        else {
            std::fprintf(stderr, "usage: morvex-frei0r-bench [--rounds=N] [--system-plugins=DIR]\n");
            return 2;
        }
    }
    std::vector<std::unique_ptr<Mixer>> mixers;
    for (int t = 0; t < morvex::kTransitionCount; ++t) {
        auto m = std::make_unique<Mixer>();
        // The name serves as the file name here and as the mark by which the table tells these
        // plug-ins from the frei0r ones.
        m->name = std::string("morvex-") + morvex::kTransitionList[t].slug;
        if (!Open(*m, std::string(MORVEX_FREI0R_DIR) + "/" + m->name + ".so")) return 1;
        mixers.push_back(std::move(m));
    }
    for (const char* name : {"blend", "xfade0r"}) {
        auto m = std::make_unique<Mixer>();
        m->name = std::string("frei0r ") + name;
        if (!Open(*m, system_dir + "/" + name + ".so")) return 1;
        mixers.push_back(std::move(m));
    }

    struct Size {
        unsigned width, height;
    };
    for (const Size size : {Size{1920, 1080}, Size{3840, 2160}}) {
        const std::size_t bytes = std::size_t{size.width} * size.height * 4;
        Frame from(bytes), to(bytes), out(bytes);
        Fill(from, 1);
        Fill(to, 2);
        // Writing the output once maps its pages before timing starts; otherwise the first memcpy
        // would also pay for the page faults.
        std::memset(out.data, 0x55, bytes);
        for (auto& m : mixers) {
            m->samples.clear();
            // An instance is bound to the size it is constructed with, so each size gets new ones,
            // destroyed after their table row is printed.
            m->instance = m->construct(size.width, size.height);
            if (m->instance == nullptr) {
                std::fprintf(stderr, "morvex-frei0r-bench: %s: no instance at %u x %u\n", m->name.c_str(), size.width, size.height);
                return 1;
            }
        }
        std::vector<double> copies;
        for (int r = 0; r < rounds; ++r) {
            // The copies are repeated in every round, next to the plug-ins, so that a change in
            // the machine's load during the run reaches both sides of the ratio.
            for (int k = 0; k < kCalls; ++k) {
                const auto start = Clock::now();
                std::memcpy(out.data, (k & 1) ? to.data : from.data, bytes);
                copies.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            }
            for (auto& m : mixers) {
                for (int k = 0; k < kCalls; ++k) {
                    // Dividing by 30 rather than 31 makes both ends part of the run: k = 0 gives
                    // 0.0, k = 15 gives 0.5 and k = 30 gives 1.0.
                    double progress = k / double(kCalls - 1);
                    // The parameter is passed by address and set before the clock starts, so that
                    // only the painting is timed.
                    m->set_param_value(m->instance, &progress, 0);
                    const auto start = Clock::now();
                    m->update2(m->instance, 0.0, from.in(), to.in(), nullptr, out.out());
                    m->samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
                }
            }
        }
        const double copy = Median(copies);
        std::printf("\n%u x %u RGBA, %zu bytes a frame: memcpy %.3f ms (median of %zu)\n", size.width, size.height,
                    bytes, copy * 1e3, copies.size());
        std::printf("| plug-in | ms per frame | / memcpy |\n|---|---:|---:|\n");
        std::vector<double> ours;
        double worst = 0.0;
        for (auto& m : mixers) {
            const double t = Median(m->samples);
            std::printf("| %s | %.3f | %.2f |\n", m->name.c_str(), t * 1e3, t / copy);
            // rfind with position 0 is a prefix test. The frei0r mixers get a row of their own but
            // stay out of the worst and median figures.
            if (m->name.rfind("morvex-", 0) == 0) {
                ours.push_back(t / copy);
                worst = std::max(worst, t / copy);
            }
            m->destruct(m->instance);
        }
        std::printf("| **morvex worst** | | %.2f |\n| **morvex median** | | %.2f |\n", worst, Median(ours));
    }
    return 0;
}
