// Every transition laid end to end on an editor's timeline between a
// from-picture and a to-picture, rendered by the editor's engine into a
// lossless RGB video, and each frame of that video checked against the
// 24-bit frame the progress rule names.
#ifndef MORVEX_TESTS_FREI0R_TIMELINE_FRAMES_H
#define MORVEX_TESTS_FREI0R_TIMELINE_FRAMES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/catalogue/transition_list.h"
#include "frei0r/host_programs.h"

namespace morvex_test {

// How progress is keyframed over a transition's n editor frames: from 0 at
// its first to 1 at its last, as an editor does; to 1 one frame past its
// last, which gives morvex-render slideshow's frames; or from 1 at its first
// to 0 at its last, backwards.
enum class Keyframes { kToLastFrame, kPastLastFrame, kReversed };

// A transition of n editor frames from editor frame `first`, showing b
// frames of its own.
struct PlacedTransition {
    int index;
    int first;
    int n;
    std::uint32_t b;
    Keyframes keyframes = Keyframes::kToLastFrame;
};

// The frame the editor frame k shows, in exact arithmetic: progress k / (n
// - 1) gives a = min(b - 1, floor(k / (n - 1) × b)); progress k / n gives
// the slideshow's a = floor(k × b / n); backwards, progress (n - 1 - k) /
// (n - 1).
inline std::uint32_t ExpectedFrame(const PlacedTransition& p, int k)
{
    if (p.keyframes == Keyframes::kPastLastFrame) return static_cast<std::uint32_t>(k) * p.b / static_cast<std::uint32_t>(p.n);
    const auto passed = static_cast<std::uint32_t>(p.keyframes == Keyframes::kReversed ? p.n - 1 - k : k);
    return std::min(p.b - 1, passed * p.b / static_cast<std::uint32_t>(p.n - 1));
}

// Every transition in catalogue order, back to back from editor frame 0,
// with editor frames n and plug-in frames b in turn: fewer editor frames
// than plug-in frames, as many, more, and very few of each.
inline std::vector<PlacedTransition> EveryTransitionInTurn()
{
    struct Span {
        int n;
        std::uint32_t b;
    };
    const Span spans[] = {{9, 31}, {31, 31}, {47, 10}, {5, 3}};
    std::vector<PlacedTransition> placed;
    int first = 0;
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        const Span& s = spans[i % 4];
        placed.push_back({i, first, s.n, std::min<std::uint32_t>(s.b, morvex::kTransitionList[i].max_frames)});
        first += s.n;
    }
    return placed;
}

inline int TimelineLength(const std::vector<PlacedTransition>& placed)
{
    return placed.back().first + placed.back().n;
}

// The frames parameter's value for b frames of a transition whose frame limit is `limit`.
inline std::string FramesValue(std::uint32_t b, std::uint32_t limit)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", b / static_cast<double>(limit));
    return text;
}

// Decodes `video` (through ffmpeg) and checks that editor frame k of each
// placed transition is the frame its keyframes give, byte for byte. `host`
// names the engine in the summary line.
inline void ExpectTheEngineFrames(const ScratchFolder& folder, const std::string& video, const RgbaPicture& from,
                                  const RgbaPicture& to, const std::vector<PlacedTransition>& placed, const char* host)
{
    const std::string raw = (folder.path / "decoded.rgb").string();
    ASSERT_EQ(RunProgram({"ffmpeg", "-v", "error", "-i", video, "-f", "rawvideo", "-pix_fmt", "rgb24", raw},
                         folder.path / "ffmpeg.out", folder.path / "ffmpeg.err"),
              0)
        << ReadText(folder.path / "ffmpeg.err");
    const std::string decoded = ReadText(raw);
    const std::size_t frame_size = static_cast<std::size_t>(from.width) * static_cast<std::size_t>(from.height) * 3;
    ASSERT_EQ(decoded.size(), frame_size * static_cast<std::size_t>(TimelineLength(placed))) << "frames decoded";

    int compared = 0, differing = 0;
    for (const PlacedTransition& p : placed) {
        for (int k = 0; k < p.n; ++k) {
            const std::uint32_t a = ExpectedFrame(p, k);
            const std::size_t at = static_cast<std::size_t>(p.first + k) * frame_size;
            const std::vector<std::uint8_t> frame(decoded.begin() + static_cast<std::ptrdiff_t>(at),
                                                  decoded.begin() + static_cast<std::ptrdiff_t>(at + frame_size));
            const std::size_t pixels = DifferingPixels(frame, ReferenceFrame(p.index, from, to, a, p.b));
            ++compared;
            if (pixels != 0) {
                ++differing;
                ADD_FAILURE() << morvex::kTransitionList[p.index].slug << ": editor frame " << k << " of " << p.n
                              << " should be frame " << a << " of " << p.b << "; " << pixels << " pixels differ";
            }
        }
    }
    std::printf("%s: %d frames of %d transitions compared, %d differ\n", host, compared,
                static_cast<int>(placed.size()), differing);
}

}  // namespace morvex_test

#endif
