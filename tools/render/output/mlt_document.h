// An MLT XML document as MLT's xml producer reads it (and so melt, and the
// editors built on MLT): a profile, then producers, playlists and tractors,
// each after the services it refers to; melt renders the last one. The
// document is a plain description; MltXml turns it into text through
// libxml2's writer, which escapes what needs escaping.
#ifndef MORVEX_RENDER_MLT_DOCUMENT_H
#define MORVEX_RENDER_MLT_DOCUMENT_H

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tools/render/common/frame_rate.h"

namespace morvex::render {

// A service's properties, in the order they are written.
using MltProperties = std::vector<std::pair<std::string, std::string>>;

// A filter or a transition: its properties (mlt_service among them), and
// the frames it applies to when not all.
struct MltService {
    std::optional<std::int64_t> in, out;
    MltProperties properties;
};

// A producer (a picture, a colour, a sound file): `out` is its last frame;
// its filters apply in order to every frame taken from it, whichever
// playlist entry or track takes it.
struct MltProducer {
    std::string id;
    std::int64_t in = 0, out = 0;
    MltProperties properties;
    std::vector<MltService> filters;
};

// Frames `in` ... `out` of `producer`; an empty `producer`: a blank of
// out - in + 1 frames.
struct MltEntry {
    std::string producer;
    std::int64_t in = 0, out = 0;
};

// Entries one after another; its filters see the playlist's own frame
// numbers.
struct MltPlaylist {
    std::string id;
    std::vector<MltEntry> entries;
    std::vector<MltService> filters;
};

// A track of a tractor: a service, or frames `in` ... `out` of it; `hide`
// "video" or "audio" leaves that part out.
struct MltTrack {
    std::string producer;
    std::optional<std::int64_t> in, out;
    std::string hide;
};

// Tracks stacked, bottom first, and the transitions between them, which
// run in order.
struct MltTractor {
    std::string id;
    std::int64_t in = 0, out = 0;
    std::vector<MltTrack> tracks;
    std::vector<MltService> transitions;
};

using MltElement = std::variant<MltProducer, MltPlaylist, MltTractor>;

struct MltDocument {
    int width = 0;
    int height = 0;
    FrameRate fps;
    std::vector<MltElement> elements;  // in document order
};

// A number as MLT reads one whatever the locale: the shortest text that
// reads back as `value` ("0.5", "-3", "1e-05").
std::string MltNumber(double value);

// `document` as MLT XML text, UTF-8 (numbers in the C locale, as the root
// element says). Throws std::bad_alloc when libxml2 runs out of memory.
std::string MltXml(const MltDocument& document);

}  // namespace morvex::render

#endif
