// Errors the tool reports: one line, naming the file (or option) and the
// reason. Thrown inside the tool only; main prints the message and exits
// non-zero.
#ifndef MORVEX_RENDER_RENDER_ERROR_H
#define MORVEX_RENDER_RENDER_ERROR_H

#include <stdexcept>
#include <string>

namespace morvex::render {

class RenderError : public std::runtime_error {
public:
    RenderError(const std::string& subject, const std::string& reason)
        : std::runtime_error(subject.empty() ? reason : subject + ": " + reason) {}
};

// A command line the tool cannot act on: exits with status 2 instead of 1.
class UsageError : public RenderError {
public:
    using RenderError::RenderError;
};

// The text of errno `code`, for messages.
std::string ErrnoText(int code);

}  // namespace morvex::render

#endif
