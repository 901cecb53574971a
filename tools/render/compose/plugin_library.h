// The plug-in as a host sees it: a shared library loaded at run time whose
// seven exports are resolved by name, and transition handles over it.
#ifndef MORVEX_RENDER_PLUGIN_LIBRARY_H
#define MORVEX_RENDER_PLUGIN_LIBRARY_H

#include <cstdint>
#include <string>
#include <vector>

#include "morvex/npi.h"
#include "tools/render/input/packed_picture.h"

namespace morvex::render {

// One catalogue entry, as the plug-in reports it: npiGetTransitionInfo's
// name and frame limit; the slug and description from the library's own
// string table (npiLoadString) where it has one.
struct ListedTransition {
    int index = 0;
    std::string name;         // UTF-8, converted from the code page 932 text
    std::string slug;         // plain ASCII, for file names: the library's, else made from the name
    std::string description;  // one line, what is seen: the library's, else empty
    int max_frames = 0;
};

// The library to load: `given` (--plugin), as a file even when it names no
// folder, or `default_path` when nothing was given.
std::string PluginPath(const std::string& given, const std::string& default_path);

class PluginLibrary {
public:
    // dlopen()s `path` (a bare name is searched for as dlopen does) and
    // resolves the exports. Throws RenderError naming
    // the library when it cannot be loaded or lacks an export.
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    const std::string& path() const { return path_; }
    std::uint32_t SupportedVersion() const { return get_version_(); }
    std::string Copyright() const;
    // Every transition, from npiGetTransitionInfo.
    const std::vector<ListedTransition>& catalogue() const { return catalogue_; }

    npiInitializeFn initialize() const { return initialize_; }
    npiGetFrameFn get_frame() const { return get_frame_; }
    npiCloseHandleFn close_handle() const { return close_handle_; }

private:
    void ReadCatalogue();

    std::string path_;
    void* library_ = nullptr;
    npiGetSupportedVerFn get_version_ = nullptr;
    npiGetCopyrightFn get_copyright_ = nullptr;
    npiGetTransitionInfoFn get_info_ = nullptr;
    npiInitializeFn initialize_ = nullptr;
    npiGetFrameFn get_frame_ = nullptr;
    npiCloseHandleFn close_handle_ = nullptr;
    npiConfigDialogFn config_dialog_ = nullptr;  // resolved to check the plug-in; no transition has settings
    std::vector<ListedTransition> catalogue_;
};

// One transition between two pictures. Paint() may be called from several
// threads at once with different frames: the plug-in allows concurrent
// npiGetFrame calls on one handle with different buffers.
class Transition {
public:
    // Throws RenderError when npiInitialize refuses.
    Transition(const PluginLibrary& plugin, const ListedTransition& entry, const PackedPicture& from,
               const PackedPicture& to);
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // Bytes of one frame, as the plug-in answers.
    std::size_t frame_size() const { return frame_size_; }
    // Paints frame a of b into `frame`, which has the from-picture's size
    // and storage order. Throws RenderError when the plug-in fails.
    void Paint(std::uint32_t a, std::uint32_t b, PackedPicture& frame) const;

private:
    const PluginLibrary& plugin_;
    const ListedTransition& entry_;
    NpiHandle handle_ = 0;
    std::size_t frame_size_ = 0;
};

}  // namespace morvex::render

#endif
