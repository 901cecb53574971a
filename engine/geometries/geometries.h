// The geometry of every transition: one function each, filling the
// description of a frame (frame_description.h), declared here from the
// catalogue (catalogue/transitions.inc) and defined in this folder, one
// source per family.
#ifndef MORVEX_ENGINE_GEOMETRIES_GEOMETRIES_H
#define MORVEX_ENGINE_GEOMETRIES_GEOMETRIES_H

#include "engine/geometries/frame_description.h"

namespace morvex {

#define MORVEX_TRANSITION(index, name, slug, description, canvas, geometry, ...) \
    void geometry(const FrameArgs&, FrameDescription*);
#include "engine/catalogue/transitions.inc"
#undef MORVEX_TRANSITION

}  // namespace morvex

#endif
