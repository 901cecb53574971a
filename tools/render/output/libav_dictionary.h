// FFmpeg's options for an encoder or a muxer (AVDictionary), freed with
// their owner.
#ifndef MORVEX_RENDER_LIBAV_DICTIONARY_H
#define MORVEX_RENDER_LIBAV_DICTIONARY_H

extern "C" {
#include <libavutil/dict.h>
}

#include <string>

namespace morvex::render {

class LibavDictionary {
public:
    LibavDictionary() = default;
    ~LibavDictionary() { av_dict_free(&dict_); }
    LibavDictionary(const LibavDictionary&) = delete;
    LibavDictionary& operator=(const LibavDictionary&) = delete;
    void Set(const char* key, const std::string& value) { av_dict_set(&dict_, key, value.c_str(), 0); }
    AVDictionary** get() { return &dict_; }

private:
    AVDictionary* dict_ = nullptr;
};

}  // namespace morvex::render

#endif
