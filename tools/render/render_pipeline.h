// Turns transitions into files: paints every frame of every chosen
// transition on all cores through the plug-in, and writes the frame
// sequences, the animations and the contact sheet.
#ifndef MORVEX_RENDER_RENDER_PIPELINE_H
#define MORVEX_RENDER_RENDER_PIPELINE_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/render/packed_picture.h"
#include "tools/render/plugin_library.h"
#include "tools/render/text_renderer.h"

namespace morvex::render {

enum class FrameFormat { kNone, kPng, kBmp };

// How long the animation shows each part: the two pictures are held, and
// the b frames together last about a second.
constexpr int kHoldMs = 800;
int FrameDurationMs(std::uint32_t b);

struct RenderRequest {
    const PluginLibrary* plugin = nullptr;
    std::vector<const TransitionEntry*> transitions;
    const PackedPicture* from = nullptr;
    const PackedPicture* to = nullptr;  // the from-picture's size
    std::uint32_t frames = 24;          // b
    std::filesystem::path out_dir;
    FrameFormat frame_format = FrameFormat::kNone;
    unsigned jobs = 0;  // 0: one per core
    const TextRenderer* text = nullptr;
    bool progress = true;
};

// What was written, one line per output, for the user.
std::vector<std::string> Render(const RenderRequest& request);

}  // namespace morvex::render

#endif
