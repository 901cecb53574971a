// A second plug-in for the tool's tests: the seven exports over three
// transitions of its own, with other names and frame limits than morvex's.
// Built twice: as is (names only, like most plug-ins) and with
// MORVEX_OTHER_PLUGIN_STRINGS, which adds a string table (npiLoadString)
// holding some slugs and descriptions but not all.
#define MORVEX_BUILDING_PLUGIN 1
#include "morvex/npi.h"

#include <cstdlib>
#include <cstring>

namespace {

struct Row {
    const char* name;
    int max_frames;
    const char* slug;         // in the string table; null: none
    const char* description;  // in the string table; null: none
};
constexpr Row kRows[] = {
    {"Curtain Drop", 10, "drop", "a curtain falls over the picture"},
    {"Colour Flash", 12, nullptr, "the picture flashes\nwhite"},
    {"Plain Cut", 31, nullptr, nullptr},
};
constexpr int kCount = sizeof kRows / sizeof kRows[0];

// A handle: both pictures, copied. Frames show the from-picture up to
// half-way, then the to-picture.
struct Pair {
    unsigned char* from;
    unsigned char* to;
    uint32_t from_size;
    uint32_t to_size;
};

unsigned char* Copy(const void* picture, uint32_t size)
{
    auto* copy = static_cast<unsigned char*>(std::malloc(size));
    if (copy != nullptr) std::memcpy(copy, picture, size);
    return copy;
}

}  // namespace

extern "C" {

NPI_EXPORT uint32_t NPI_CALL npiGetSupportedVer(void) { return NPI_SUPPORTED_VERSION; }

NPI_EXPORT int32_t NPI_CALL npiGetCopyright(char* buffer, uint32_t size)
{
    static const char kText[] = "Another plug-in";
    if (buffer == nullptr) return sizeof kText;
    if (size < sizeof kText) return NPI_SHORTENED;
    std::memcpy(buffer, kText, sizeof kText);
    return NPI_OK;
}

NPI_EXPORT int32_t NPI_CALL npiGetTransitionInfo(int32_t index, TransitionInfo* info)
{
    if (info == nullptr) return kCount;
    if (index < 0 || index >= kCount) return NPI_OUT_OF_RANGE;
    std::memset(info, 0, sizeof *info);
    std::strncpy(info->name, kRows[index].name, sizeof info->name - 1);
    info->max_frames = static_cast<uint8_t>(kRows[index].max_frames);
    return NPI_OK;
}

NPI_EXPORT NpiHandle NPI_CALL npiInitialize(const void* from, const void* to, int32_t index)
{
    if (from == nullptr || to == nullptr || index < 0 || index >= kCount) return 0;
    auto* pair = static_cast<Pair*>(std::malloc(sizeof(Pair)));
    if (pair == nullptr) return 0;
    pair->from_size = npiDibSize(from);
    pair->to_size = npiDibSize(to);
    pair->from = Copy(from, pair->from_size);
    pair->to = Copy(to, pair->to_size);
    if (pair->from == nullptr || pair->to == nullptr || pair->from_size != pair->to_size) {
        std::free(pair->from);
        std::free(pair->to);
        std::free(pair);
        return 0;
    }
    return reinterpret_cast<NpiHandle>(pair);
}

NPI_EXPORT int32_t NPI_CALL npiGetFrame(NpiHandle handle, uint32_t a, uint32_t b, void* frame)
{
    const auto* pair = reinterpret_cast<const Pair*>(handle);
    if (pair == nullptr) return frame != nullptr ? NPI_NO_HANDLE : NPI_OK;
    if (frame == nullptr) return static_cast<int32_t>(pair->from_size);
    if (b == 0 || a >= b) return NPI_OUT_OF_RANGE;
    std::memcpy(frame, 2 * (a + 1) <= b ? pair->from : pair->to, pair->from_size);
    return NPI_OK;
}

NPI_EXPORT void NPI_CALL npiCloseHandle(NpiHandle handle)
{
    auto* pair = reinterpret_cast<Pair*>(handle);
    if (pair == nullptr) return;
    std::free(pair->from);
    std::free(pair->to);
    std::free(pair);
}

NPI_EXPORT int32_t NPI_CALL npiConfigDialog(uintptr_t, uint32_t) { return 0; }

#ifdef MORVEX_OTHER_PLUGIN_STRINGS
NPI_EXPORT int32_t NPI_CALL npiLoadString(uint32_t id, char* buffer, uint32_t size)
{
    const char* text = nullptr;
    if (id - NPI_SLUG_STRING_ID < static_cast<uint32_t>(kCount)) text = kRows[id - NPI_SLUG_STRING_ID].slug;
    if (id - NPI_DESCRIPTION_STRING_ID < static_cast<uint32_t>(kCount))
        text = kRows[id - NPI_DESCRIPTION_STRING_ID].description;
    const uint32_t length = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
    if (buffer != nullptr && size > length) std::memcpy(buffer, text != nullptr ? text : "", length + 1);
    return static_cast<int32_t>(length);
}
#endif

}  // extern "C"
