// The seven exported functions: every call is checked here; a frame goes to
// PaintFrame with the handle's catalogue entry and private picture copies.
#define MORVEX_BUILDING_PLUGIN 1
#include "morvex/npi.h"

#include <cstring>
#include <new>

#include "plugin/handle_registry.h"
#include "plugin/paint_frame.h"
#include "engine/catalogue/transition_catalogue.h"
#include "plugin/refusal.h"
#include "plugin/transition_handle.h"
#include "plugin/transition_name_loader.h"

static_assert(sizeof(TransitionInfo) == 31, "TransitionInfo is a 31-byte record");

namespace {

constexpr char kCopyright[] = "Copyright (C) 2026 Morvex";
static_assert(sizeof kCopyright == NPI_COPYRIGHT_SIZE, "copyright size");

// The largest picture a handle holds: npiGetFrame answers the frame size,
// the from-picture's, as a positive int32.
constexpr std::uint64_t kMaxPictureBytes = 0x7FFFFFFFu;

}  // namespace

extern "C" {

NPI_EXPORT uint32_t NPI_CALL npiGetSupportedVer(void) { return NPI_SUPPORTED_VERSION; }

NPI_EXPORT int32_t NPI_CALL npiGetCopyright(char* buffer, uint32_t size)
{
    if (buffer == nullptr) return NPI_COPYRIGHT_SIZE;
    if (size >= NPI_COPYRIGHT_SIZE) {
        std::memcpy(buffer, kCopyright, NPI_COPYRIGHT_SIZE);
        return NPI_OK;
    }
    if (size == 0) return NPI_SHORTENED;  // no room even for the NUL
    std::memcpy(buffer, kCopyright, size - 1);
    buffer[size - 1] = '\0';
    return NPI_SHORTENED;
}

NPI_EXPORT int32_t NPI_CALL npiGetTransitionInfo(int32_t index, TransitionInfo* info)
{
    if (info == nullptr) return NPI_TRANSITION_COUNT;
    if (index < 0 || index >= NPI_TRANSITION_COUNT) return morvex::Refuse(morvex::Refusal::kBadArgument, NPI_OUT_OF_RANGE);
    const morvex::TransitionEntry& entry = morvex::kTransitionCatalogue[index];
    morvex::LoadTransitionName(entry.name_id, info);
    info->max_frames = static_cast<uint8_t>(entry.max_frames & 0xFF);
    info->option_flag = 0;  // no transition has settings
    return NPI_OK;
}

NPI_EXPORT NpiHandle NPI_CALL npiInitialize(const void* from, const void* to, int32_t index)
{
    if (from == nullptr || to == nullptr || index < 0 || index >= NPI_TRANSITION_COUNT)
        return morvex::Refuse(morvex::Refusal::kBadArgument, NpiHandle{0});
    const auto* from_picture = static_cast<const morvex::PackedImage*>(from);
    const auto* to_picture = static_cast<const morvex::PackedImage*>(to);
    // A picture whose size cannot be computed or exceeds 2^31 - 1 bytes is
    // refused before anything is allocated.
    const std::uint64_t from_size = morvex::DibSize(from_picture);
    const std::uint64_t to_size = morvex::DibSize(to_picture);
    if (from_size == morvex::kDibSizeInvalid || to_size == morvex::kDibSizeInvalid)
        return morvex::Refuse(morvex::Refusal::kUnsupportedPicture, NpiHandle{0});
    if (from_size > kMaxPictureBytes || to_size > kMaxPictureBytes)
        return morvex::Refuse(morvex::Refusal::kPictureTooLarge, NpiHandle{0});

    auto* handle = new (std::nothrow) morvex::TransitionHandle;
    if (handle == nullptr) return morvex::Refuse(morvex::Refusal::kNoMemory, NpiHandle{0});
    // Both blocks are requested before either result is looked at; the
    // destructor frees whichever was obtained.
    handle->from_image = morvex::AllocatePictureBlock(static_cast<std::size_t>(from_size));
    handle->to_image = morvex::AllocatePictureBlock(static_cast<std::size_t>(to_size));
    if (handle->from_image == nullptr || handle->to_image == nullptr) {
        delete handle;
        return morvex::Refuse(morvex::Refusal::kNoMemory, NpiHandle{0});
    }
    std::memcpy(handle->from_image, from_picture, static_cast<std::size_t>(from_size));
    std::memcpy(handle->to_image, to_picture, static_cast<std::size_t>(to_size));
    handle->entry = &morvex::kTransitionCatalogue[index];
    const NpiHandle value = morvex::RegisterHandle(handle);
    if (value == 0) {
        delete handle;
        return morvex::Refuse(morvex::Refusal::kNoMemory, NpiHandle{0});
    }
    return value;
}

NPI_EXPORT int32_t NPI_CALL npiGetFrame(NpiHandle handle, uint32_t a, uint32_t b, void* frame)
{
    // A value that is not a live handle is answered as the null handle.
    const morvex::HandleInUse in_use(handle);
    const morvex::TransitionHandle* transition = in_use.get();
    if (transition == nullptr) return morvex::Refuse(morvex::Refusal::kNoHandle, frame != nullptr ? NPI_NO_HANDLE : NPI_OK);
    if (frame == nullptr) return static_cast<int32_t>(morvex::DibSize(transition->from_image));
    const morvex::TransitionEntry& entry = *transition->entry;
    if (b > entry.max_frames || a >= b) return morvex::Refuse(morvex::Refusal::kBadArgument, NPI_OUT_OF_RANGE);
    // The engine paints in the arithmetic that fixes every frame and gives
    // the host its floating-point state back as it was.
    const std::int32_t painted = morvex::PaintFrame(entry, static_cast<morvex::PackedImage*>(frame),
                                                    transition->from_image, transition->to_image, a, b);
    return painted != 0 ? NPI_OK : morvex::Refuse(morvex::Refusal::kUnsupportedPicture, NPI_FAILED);
}

NPI_EXPORT void NPI_CALL npiCloseHandle(NpiHandle handle)
{
    // Destroyed through its virtual destructor once no call uses it; null,
    // a closed handle and a value never issued are ignored.
    morvex::CloseRegisteredHandle(handle);
}

NPI_EXPORT int32_t NPI_CALL npiConfigDialog(uintptr_t /*parent*/, uint32_t /*flags*/) { return 0; }

}  // extern "C"
