/*
 * Keeps FFmpeg's latest error line in a global guarded by a mutex, since the callback may run on
 * the libraries' own threads. The callback must be installed before a failure for its complaint to
 * appear in the message built afterwards.
 */
#include "tools/render/common/libav_messages.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace morvex::render {
namespace {

std::mutex g_mutex;
std::string g_last_error;

void KeepErrors(void* /*object*/, int level, const char* format, va_list args)
{
    // FFmpeg's levels fall as severity rises, so this drops warnings and everything milder.
    if (level > AV_LOG_ERROR) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_last_error = text;
}

}  // namespace

void CaptureLibavMessages()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(KeepErrors); });
}

std::string LibavFailure(const std::string& what, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    std::string message = what + ": " + text;
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_last_error.empty()) message += " (" + g_last_error + ")";
    // Cleared once used, so a later failure does not repeat an old complaint.
    g_last_error.clear();
    return message;
}

}  // namespace morvex::render
