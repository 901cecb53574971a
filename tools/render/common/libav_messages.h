// FFmpeg's libraries report through a log callback, several lines per
// problem and some of them chatter at the informational levels. The tool
// prints nothing of it: it keeps the last error line and adds it to its own
// one-line message.
#ifndef MORVEX_RENDER_LIBAV_MESSAGES_H
#define MORVEX_RENDER_LIBAV_MESSAGES_H

#include <string>

namespace morvex::render {

// Routes FFmpeg's log into the tool (idempotent).
void CaptureLibavMessages();

// "what: the error text (the library's last complaint)" for error `code`.
std::string LibavFailure(const std::string& what, int code);

}  // namespace morvex::render

#endif
