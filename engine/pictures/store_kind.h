// How a frame's bytes are stored: through the caches or past them.
#ifndef MORVEX_ENGINE_PICTURES_STORE_KIND_H
#define MORVEX_ENGINE_PICTURES_STORE_KIND_H

#include <cstdint>

namespace morvex {

enum class StoreKind : std::uint8_t {
    kOrdinary,   // through the caches: the destination stays there for whoever reads it next
    kStreaming,  // past the caches: no read for ownership, the destination leaves them
};

}  // namespace morvex

#endif
