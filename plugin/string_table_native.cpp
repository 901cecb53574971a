// npiLoadString: the native library's string table, the counterpart of the
// string-table resource a DLL carries (read there with LoadStringW): each
// transition's name, slug and description by the same ids, as UTF-8 from
// the catalogue.
#define MORVEX_BUILDING_PLUGIN 1
#include "morvex/npi.h"

#include <cstring>

#include "engine/catalogue/transition_list.h"

namespace {

// String `id` of the table, or null when the table has none. (An id below
// a range's first wraps round to a large offset.)
const char* StringOf(uint32_t id)
{
    const uint32_t count = static_cast<uint32_t>(morvex::kTransitionCount);
    if (id - NPI_NAME_STRING_ID < count) return morvex::kTransitionList[id - NPI_NAME_STRING_ID].name;
    if (id - NPI_SLUG_STRING_ID < count) return morvex::kTransitionList[id - NPI_SLUG_STRING_ID].slug;
    if (id - NPI_DESCRIPTION_STRING_ID < count) return morvex::kTransitionList[id - NPI_DESCRIPTION_STRING_ID].description;
    return nullptr;
}

}  // namespace

extern "C" {

NPI_EXPORT int32_t NPI_CALL npiLoadString(uint32_t id, char* buffer, uint32_t size)
{
    const char* text = StringOf(id);
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    if (buffer == nullptr || size == 0) return static_cast<int32_t>(length);
    // Whole or not at all: a cut could end inside a UTF-8 character.
    if (length < size)
        std::memcpy(buffer, text != nullptr ? text : "", length + 1);
    else
        buffer[0] = '\0';
    return static_cast<int32_t>(length);
}

}  // extern "C"
