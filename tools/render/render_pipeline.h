// Turns transitions into files: paints every frame of every chosen
// transition on all cores through the plug-in, and writes the frame
// sequences, the animations and the contact sheet.
#ifndef MORVEX_RENDER_RENDER_PIPELINE_H
#define MORVEX_RENDER_RENDER_PIPELINE_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/render/animation_writer.h"
#include "tools/render/packed_picture.h"
#include "tools/render/plugin_library.h"
#include "tools/render/text_renderer.h"

namespace morvex::render {

enum class FrameFormat { kNone, kPng, kBmp, kJpeg };

// How long an animation shows each of its b frames when they last
// `duration` seconds together: a whole number of milliseconds, at least 20
// (browsers slow shorter frames down).
int FrameDurationMs(std::uint32_t b, double duration);

struct RenderRequest {
    const PluginLibrary* plugin = nullptr;
    std::vector<const ListedTransition*> transitions;
    const PackedPicture* from = nullptr;
    const PackedPicture* to = nullptr;  // the from-picture's size
    std::uint32_t frames = 24;          // b
    std::filesystem::path out_dir;
    FrameFormat frame_format = FrameFormat::kNone;
    int jpeg_quality = 90;
    AnimationSettings animation;
    int frame_ms = 40;  // each of the b frames
    int hold_ms = 800;  // each end picture
    bool sheet = true;
    unsigned jobs = 1;
    const TextRenderer* text = nullptr;  // required with the sheet
    bool progress = true;
    // Gets a line per output as each is complete, for the user, also when
    // the run fails later. May be null.
    std::vector<std::string>* written = nullptr;
};

// Paints and writes everything. Throws RenderError (std::bad_alloc when
// memory runs out); whatever was complete by then stays and is listed.
void Render(const RenderRequest& request);

}  // namespace morvex::render

#endif
