/*
 * Settles which encoder a video uses and how its speed is set. A codec name is looked up in a
 * table and laid over the container's own format, replacing the encoder, the size limits and the
 * quality range together. A preset name is then translated for the encoder chosen, either kept as
 * a name or turned into a number. Unknown names and combinations that don't fit end in a
 * UsageError naming the option.
 */
#include "tools/render/output/video_codec.h"

#include <iterator>

#include "tools/render/common/render_error.h"

namespace morvex::render {
namespace {

// Ordered from fastest to slowest. A name's position is also its index into the two speed tables
// below, so the three arrays must keep the same length and order.
constexpr const char* kPresets[] = {"ultrafast", "superfast", "veryfast", "faster", "fast",
                                    "medium",    "slow",      "slower",   "veryslow"};

// Each preset name's value for the encoders whose speed is a number: SVT-AV1
// runs from 13 (fastest) to 0, libvpx's cpu-used from 8 to 0. Medium is
// each encoder's usual pick: 8 for SVT-AV1 (real-time-ish at 1080p on a
// few cores), 4 for VP9 (the tool's choice before presets).
constexpr const char* kSvtAv1Speeds[] = {"12", "11", "10", "9", "8", "8", "6", "4", "2"};
constexpr const char* kVp9Speeds[] = {"8", "7", "6", "5", "5", "4", "2", "1", "0"};

struct Codec {
    const char* name;
    const char* encoder;
    const char* description;
    int max_side;
    long max_pixels;
    int quality_min, quality_max, quality_default;
    const char* quality_meaning;
};

// HEVC at level 6.2 takes 8192 x 4320 (35,651,584 pixels); AV1 at level 6.3
// 16384 x 8704.
constexpr Codec kCodecs[] = {
    {"h264", "libx264", "H.264, yuv420p", 8192, 139264L * 256, 0, 51, 20, "x264 CRF, 0 (lossless) to 51 (worst)"},
    {"hevc", "libx265", "HEVC, yuv420p", 8192, 35651584L, 0, 51, 24, "x265 CRF, 0 (best) to 51 (worst)"},
    {"av1", "libsvtav1", "AV1, yuv420p", 16384, 16384L * 8704, 1, 63, 32, "SVT-AV1 CRF, 1 (best) to 63 (worst)"},
};

}  // namespace

ContainerFormat FormatWithCodec(const ContainerFormat& base, const std::string& codec)
{
    // Without a codec the container keeps its own encoder and limits.
    if (codec.empty()) return base;
    const Codec* chosen = nullptr;
    for (const Codec& c : kCodecs)
        if (codec == c.name) chosen = &c;
    if (chosen == nullptr) throw UsageError("--codec " + codec, "unknown codec (h264, hevc or av1)");
    const std::string name = chosen->name;
    // AV1 passes for all three containers, while h264 or hevc with .webm is refused below.
    const bool fits = base.container == Container::kMp4 || base.container == Container::kMkv ||
                      (base.container == Container::kWebm && name == "av1");
    if (!fits)
        throw UsageError("--codec " + codec, std::string("not for ") + base.extension +
                                                 " (h264 and hevc go in .mp4 or .mkv, av1 in .mp4, .mkv or .webm)");
    // The container's remaining fields, such as its extension, carry over from the base.
    ContainerFormat format = base;
    format.encoder = chosen->encoder;
    format.description = chosen->description;
    format.max_side = chosen->max_side;
    format.max_pixels = chosen->max_pixels;
    // yuv420p stores one colour sample for each 2 x 2 pixels, so both sides must be even.
    format.even_size = true;
    format.merges_repeats = false;
    format.has_quality = true;
    format.quality_min = chosen->quality_min;
    format.quality_max = chosen->quality_max;
    format.quality_default = chosen->quality_default;
    format.quality_meaning = chosen->quality_meaning;
    return format;
}

bool IsYuvEncoder(const std::string& encoder)
{
    return encoder == "libx264" || encoder == "libx265" || encoder == "libsvtav1" || encoder == "libvpx-vp9";
}

const char* PresetOption(const std::string& encoder)
{
    return encoder == "libvpx-vp9" ? "cpu-used" : "preset";
}

std::string EncoderPreset(const std::string& encoder, const std::string& preset)
{
    const std::string name = preset.empty() ? "medium" : preset;
    // The table's length, one past the last valid index, stands for "not found".
    std::size_t index = std::size(kPresets);
    for (std::size_t i = 0; i < std::size(kPresets); ++i)
        if (name == kPresets[i]) index = i;
    if (index == std::size(kPresets))
        throw UsageError("--preset " + preset, "unknown preset (ultrafast, superfast, veryfast, faster, fast, medium, "
                                               "slow, slower or veryslow)");
    // An empty preset is refused here too, although it stands for medium, so the encoder has to be
    // one that IsYuvEncoder accepts.
    if (!IsYuvEncoder(encoder))
        throw UsageError("--preset " + preset, "is for H.264, HEVC, AV1 and VP9 video (.mp4, .webm, or .mkv with --codec)");
    // For example "slow" has index 6: SVT-AV1 gets "6", VP9 gets "2", and x264 gets "slow" itself.
    if (encoder == "libsvtav1") return kSvtAv1Speeds[index];
    if (encoder == "libvpx-vp9") return kVp9Speeds[index];
    return name;  // x264 and x265 take the names themselves
}

}  // namespace morvex::render
