/*
 * Loads a transition plug-in, lists what it offers and has it paint frames. PluginLibrary resolves
 * the exports, checks the interface version and reads the catalogue while it is constructed, so a
 * finished object is ready for use. A Transition then opens a handle for one pair of pictures and
 * one catalogue entry, and Paint asks for frames through it. The library must stay loaded until
 * its Transitions are gone, since their destructors call into it. Sizes, counts and texts that
 * come from the plug-in are checked before use.
 */
#include "tools/render/compose/plugin_library.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "tools/render/common/render_error.h"
#include "tools/render/compose/transition_text.h"

namespace morvex::render {
namespace {

template <class Fn>
void Resolve(void* library, const char* name, Fn& fn, const std::string& path)
{
    void* symbol = dlsym(library, name);
    if (symbol == nullptr) throw RenderError(path, std::string("not a morvex plug-in: no export ") + name);
    // Copies the pointer's bits, since C++ does not guarantee a cast from an object pointer to a
    // function pointer. `Fn` is deduced from the member passed in, so the member's declared type
    // must match the export's signature.
    std::memcpy(&fn, &symbol, sizeof fn);
}

// Text for one line of --list: control characters (a line break) become
// spaces.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return text;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::string& path) : path_(path)
{
    // RTLD_NOW makes a plug-in with unresolved functions fail here and not in the middle of a
    // render; RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    library_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library_ == nullptr) {
        const char* reason = dlerror();
        throw RenderError(path, std::string("cannot load the plug-in: ") + (reason != nullptr ? reason : "unknown error"));
    }
    // The destructor does not run for an object whose constructor throws, so the library has to be
    // closed here by hand.
    try {
        Resolve(library_, "npiGetSupportedVer", get_version_, path);
        Resolve(library_, "npiGetCopyright", get_copyright_, path);
        Resolve(library_, "npiGetTransitionInfo", get_info_, path);
        Resolve(library_, "npiInitialize", initialize_, path);
        Resolve(library_, "npiGetFrame", get_frame_, path);
        Resolve(library_, "npiCloseHandle", close_handle_, path);
        Resolve(library_, "npiConfigDialog", config_dialog_, path);
        // Checked before ReadCatalogue, which relies on this version's TransitionInfo layout.
        if (get_version_() != NPI_SUPPORTED_VERSION)
            throw RenderError(path, "unsupported plug-in interface version " + std::to_string(get_version_()));
        ReadCatalogue();
    } catch (...) {
        dlclose(library_);
        throw;
    }
}

PluginLibrary::~PluginLibrary() { dlclose(library_); }

std::string PluginLibrary::Copyright() const
{
    // Called without a buffer, the export returns the size it needs. An empty or implausibly large
    // size gives an empty text.
    const std::int32_t size = get_copyright_(nullptr, 0);
    if (size <= 0 || size > 4096) return {};
    // One zero byte more than the plug-in is told of, so the text ends even if it fills all it was
    // offered: a size of 60 gets 61 bytes.
    std::vector<char> text(static_cast<std::size_t>(size) + 1, '\0');
    get_copyright_(text.data(), static_cast<std::uint32_t>(size));
    return Cp932ToUtf8(text.data());
}

void PluginLibrary::ReadCatalogue()
{
    // A null info pointer asks for the number of transitions. Zero is accepted and leaves the
    // catalogue empty.
    const std::int32_t count = get_info_(0, nullptr);
    if (count < 0 || count > 1000) throw RenderError(path_, "implausible transition count " + std::to_string(count));
    // The library's own string table, where it exports one (libmorvex.so
    // does; a plug-in without it has names only).
    npiLoadStringFn load_string = nullptr;
    // Looked up directly because Resolve would throw, and this export is optional.
    if (void* symbol = dlsym(library_, "npiLoadString")) std::memcpy(&load_string, &symbol, sizeof load_string);
    // Gives an empty string when there is no string table, when the length is out of range, or
    // when the second call does not return the length the first announced; the callers treat these
    // alike.
    const auto string_of = [&](std::uint32_t id) {
        std::string text;
        if (load_string == nullptr) return text;
        const std::int32_t length = load_string(id, nullptr, 0);
        if (length <= 0 || length > 4096) return text;
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
        if (load_string(id, buffer.data(), static_cast<std::uint32_t>(buffer.size())) == length) text = buffer.data();
        return text;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        TransitionInfo info;
        // Fields the plug-in leaves unset then read as zero.
        std::memset(&info, 0, sizeof info);
        // A refused index is skipped, so an entry's place in the catalogue can differ from its
        // number in the plug-in. That is why the index is stored in the entry.
        if (get_info_(i, &info) != NPI_OK) continue;
        // Ends the name before it is read as a C string, in case the plug-in filled the whole
        // array.
        info.name[sizeof info.name - 1] = '\0';
        ListedTransition entry;
        entry.index = i;
        entry.name = Cp932ToUtf8(info.name);
        // Slugs and descriptions have consecutive ids, each a base plus the transition's index.
        const std::uint32_t offset = static_cast<std::uint32_t>(i);
        // A slug names files: whatever the library says goes through Slug,
        // which keeps lower-case ASCII words and hyphens only. Without one
        // the slug is made from the name.
        const std::string slug = string_of(NPI_SLUG_STRING_ID + offset);
        entry.slug = Slug(slug.empty() ? entry.name : slug);
        entry.description = OneLine(string_of(NPI_DESCRIPTION_STRING_ID + offset));
        entry.max_frames = info.max_frames;
        catalogue_.push_back(std::move(entry));
    }
}

Transition::Transition(const PluginLibrary& plugin, const ListedTransition& entry, const PackedPicture& from,
                       const PackedPicture& to)
    : plugin_(plugin), entry_(entry)
{
    handle_ = plugin.initialize()(from.data(), to.data(), entry.index);
    // The tool hands over two valid 24-bit pictures of one size: the only
    // refusal left is a failed allocation of the plug-in's copies.
    if (handle_ == 0) throw std::bad_alloc();
    // With a null buffer npiGetFrame returns the frame's size in bytes. An error code of -1 would
    // become 4294967295 here and fail the comparison below.
    frame_size_ = static_cast<std::uint32_t>(plugin.get_frame()(handle_, 0, 0, nullptr));
    if (frame_size_ != from.size()) {
        // Closed by hand because the destructor will not run after this throw.
        plugin.close_handle()(handle_);
        throw RenderError(plugin.path(), "frame size " + std::to_string(frame_size_) + " does not match the picture's " +
                                             std::to_string(from.size()) + " bytes");
    }
}

Transition::~Transition() { plugin_.close_handle()(handle_); }

void Transition::Paint(std::uint32_t a, std::uint32_t b, PackedPicture& frame) const
{
    // The plug-in gets a bare pointer and no size, so a short buffer has to be refused before the
    // call; a larger one is accepted.
    if (frame.size() < frame_size_) throw RenderError(plugin_.path(), "frame buffer smaller than the frame");
    const std::int32_t result = plugin_.get_frame()(handle_, a, b, frame.data());
    if (result != NPI_OK)
        throw RenderError(plugin_.path(), "npiGetFrame failed with code " + std::to_string(result) + " for frame " +
                                              std::to_string(a) + " of " + std::to_string(b) + " of transition " +
                                              std::to_string(entry_.index));
}

std::string PluginPath(const std::string& given, const std::string& default_path)
{
    if (given.empty()) return default_path;
    // A name given on the command line is a file, not a library to search for.
    return given.find('/') == std::string::npos ? "./" + given : given;
}

}  // namespace morvex::render
