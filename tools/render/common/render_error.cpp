/*
 * Turns an errno code into the C library's message text.
 */
#include "tools/render/common/render_error.h"

#include <cstring>

namespace morvex::render {

std::string ErrnoText(int code) { return std::strerror(code); }

}  // namespace morvex::render
