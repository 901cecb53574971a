// One transition of the catalogue as a frei0r mixer2 plug-in: the host's
// calls mapped onto the engine's PaintPixels. Compiled once per transition
// with MORVEX_FREI0R_INDEX, its catalogue index.
//
// Colour model RGBA8888: MLT hands frei0r transitions its RGBA images as
// they are (any other model costs a swizzle of both inputs and the output
// per frame), GStreamer negotiates RGBA caps for it, and the engine's
// 4-byte path paints RGBA directly. The transitions only move pixels, so
// the colour bytes are the 24-bit frame's whatever the channel order.

// frei0r.h declares its calls without C linkage of its own.
extern "C" {
#include <frei0r.h>
}

#include <cstdint>
#include <limits>
#include <new>

#include "engine/catalogue/transition_list.h"
#include "engine/engine.h"
#include "engine/floating_point_environment.h"
#include "frei0r/frame_choice.h"
#include "frei0r/parameters.h"
#include "frei0r/plugin_name.h"

#ifndef MORVEX_FREI0R_INDEX
#error "MORVEX_FREI0R_INDEX names the transition this plug-in paints"
#endif

namespace {

using morvex::kTransitionList;
using morvex::TransitionListing;

constexpr int kIndex = MORVEX_FREI0R_INDEX;
static_assert(kIndex >= 0 && kIndex < morvex::kTransitionCount, "a catalogue index");
constexpr const TransitionListing& kEntry = kTransitionList[kIndex];

constexpr morvex::frei0r::FixedText kPluginName = morvex::frei0r::PluginName(kEntry.slug);
static_assert(kPluginName.fits, "the plug-in's name fits its buffer");
constexpr morvex::frei0r::FixedText kProgressExplanation = morvex::frei0r::ProgressExplanation();
static_assert(kProgressExplanation.fits, "the progress parameter's explanation fits its buffer");
constexpr morvex::frei0r::FixedText kFramesExplanation = morvex::frei0r::FramesExplanation(kEntry.max_frames);
static_assert(kFramesExplanation.fits, "the frames parameter's explanation fits its buffer");

using morvex::frei0r::kDefaultFrames;
using morvex::frei0r::kDefaultProgress;
using morvex::frei0r::kFrames;
using morvex::frei0r::kParameterCount;
using morvex::frei0r::kProgress;

struct Instance {
    std::int32_t width;
    std::int32_t height;
    double progress;  // both within [0, 1]
    double frames;
};

morvex::PictureLayout FrameLayout(const Instance& instance)
{
    morvex::PictureLayout layout;
    layout.width = instance.width;
    layout.height = instance.height;
    layout.stride = static_cast<std::int64_t>(instance.width) * 4;
    layout.top_down = true;
    layout.format = morvex::PixelFormat::kRgba32;
    return layout;
}

}  // namespace

// The frei0r calls are the plug-in's only exports (exports.map holds the
// rest back even from the static core linked in).
#pragma GCC visibility push(default)
extern "C" {

int f0r_init(void) { return 1; }

void f0r_deinit(void) {}

void f0r_get_plugin_info(f0r_plugin_info_t* info)
{
    if (info == nullptr) return;
    info->name = kPluginName.text;
    info->author = "morvex";
    info->plugin_type = F0R_PLUGIN_TYPE_MIXER2;
    info->color_model = F0R_COLOR_MODEL_RGBA8888;
    info->frei0r_version = FREI0R_MAJOR_VERSION;
    info->major_version = MORVEX_VERSION_MAJOR;
    info->minor_version = MORVEX_VERSION_MINOR;
    info->num_params = kParameterCount;
    info->explanation = kEntry.description;
}

void f0r_get_param_info(f0r_param_info_t* info, int param_index)
{
    if (info == nullptr) return;
    switch (param_index) {
    case kProgress:
        info->name = morvex::frei0r::kProgressName;
        info->type = F0R_PARAM_DOUBLE;
        info->explanation = kProgressExplanation.text;
        break;
    case kFrames:
        info->name = morvex::frei0r::kFramesName;
        info->type = F0R_PARAM_DOUBLE;
        info->explanation = kFramesExplanation.text;
        break;
    default:
        break;
    }
}

f0r_instance_t f0r_construct(unsigned int width, unsigned int height)
{
    constexpr unsigned int kLargest = static_cast<unsigned int>(std::numeric_limits<std::int32_t>::max() / 4);
    if (width == 0 || height == 0 || width > kLargest || height > kLargest) return nullptr;
    return new (std::nothrow) Instance{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height),
                                       kDefaultProgress, kDefaultFrames};
}

void f0r_destruct(f0r_instance_t instance) { delete static_cast<Instance*>(instance); }

void f0r_set_param_value(f0r_instance_t instance, f0r_param_t param, int param_index)
{
    if (instance == nullptr || param == nullptr) return;
    auto* self = static_cast<Instance*>(instance);
    const double value = *static_cast<const double*>(param);
    switch (param_index) {
    case kProgress: self->progress = morvex::frei0r::ClampedParameter(value, kDefaultProgress); break;
    case kFrames: self->frames = morvex::frei0r::ClampedParameter(value, kDefaultFrames); break;
    default: break;
    }
}

void f0r_get_param_value(f0r_instance_t instance, f0r_param_t param, int param_index)
{
    if (instance == nullptr || param == nullptr) return;
    const auto* self = static_cast<const Instance*>(instance);
    switch (param_index) {
    case kProgress: *static_cast<double*>(param) = self->progress; break;
    case kFrames: *static_cast<double*>(param) = self->frames; break;
    default: break;
    }
}

void f0r_update2(f0r_instance_t instance, double /*time*/, const std::uint32_t* inframe1,
                 const std::uint32_t* inframe2, const std::uint32_t* /*inframe3*/, std::uint32_t* outframe)
{
    if (instance == nullptr || inframe1 == nullptr || inframe2 == nullptr || outframe == nullptr) return;
    const auto& self = *static_cast<const Instance*>(instance);
    const morvex::PictureLayout layout = FrameLayout(self);
    std::uint32_t a = 0, b = 1;
    {
        // The frame the parameters choose, like the frame itself (which
        // PaintPixels paints in the same arithmetic), independent of the
        // host's rounding mode and exception masks; the host gets them back
        // as it had them.
        const morvex::ExactArithmeticScope exact_arithmetic;
        b = morvex::frei0r::FrameCount(self.frames, kEntry.max_frames);
        a = morvex::frei0r::FrameForProgress(self.progress, b);
    }
    const morvex::SourcePicture from{reinterpret_cast<const std::uint8_t*>(inframe1), layout};
    const morvex::SourcePicture to{reinterpret_cast<const std::uint8_t*>(inframe2), layout};
    const morvex::TargetPicture canvas{reinterpret_cast<std::uint8_t*>(outframe), layout};
    morvex::PaintPixels(kIndex, from, to, canvas, a, b);
}

// A mixer2 host calls f0r_update2 only; frei0r asks every plug-in to export
// f0r_update all the same.
void f0r_update(f0r_instance_t /*instance*/, double /*time*/, const std::uint32_t* /*inframe*/,
                std::uint32_t* /*outframe*/)
{
}

}  // extern "C"
#pragma GCC visibility pop
