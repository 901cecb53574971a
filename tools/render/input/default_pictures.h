// The two pictures the tool shows when none are given, drawn in code so
// that nothing has to ship: a sunset over hills and a lake, and a bold
// pattern of coloured rings and stripes. Clearly different in colour and
// structure, so that every transition's geometry is easy to see.
#ifndef MORVEX_RENDER_DEFAULT_PICTURES_H
#define MORVEX_RENDER_DEFAULT_PICTURES_H

#include "tools/render/input/packed_picture.h"

namespace morvex::render {

constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 200;

// Stored bottom-up, the usual order of DIBs.
PackedPicture DefaultScene(int width = kDefaultWidth, int height = kDefaultHeight);
// Stored top-down, so that the default run exercises both storage orders.
PackedPicture DefaultPattern(int width = kDefaultWidth, int height = kDefaultHeight);

}  // namespace morvex::render

#endif
