/*
 * Decides whether a path is a video clip, checks and measures it, and finds when it was recorded.
 * The clip test looks at names first and opens the file with libavformat only when they settle
 * nothing. The header is built in one pass over a ClipFile: the first decoded picture gives the
 * size, then the remaining packets give the length, which is held against what the container
 * states. The date is read from metadata alone, with a demuxer of its own.
 */
#include "tools/render/input/video_clip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "tools/render/common/libav_messages.h"
#include "tools/render/common/render_error.h"
#include "tools/render/input/clip_file.h"
#include "tools/render/input/folder_listing.h"
#include "tools/render/input/picture_input.h"

namespace morvex::render {
namespace {

// A clip whose pictures end this much before its stream says it lasts
// has been cut short (a copy that stopped, a recording that was never
// finished); less is the sound running on a little past the pictures.
constexpr double kShortfall = 1.0;

// av_frame_free takes the address of a pointer, so it clears the deleter's own copy.
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

// libavformat's readers of pictures and of text as pictures: what they
// open is no clip.
bool ReadsPictures(const char* demuxer)
{
    const std::size_t n = std::strlen(demuxer);
    for (const char* name : {"image2", "tty", "bin", "xbin", "adf", "idf"})
        if (std::strcmp(demuxer, name) == 0) return true;
    // The length test keeps the subtraction inside the string: "png_pipe" has 8 characters and is
    // compared from index 3.
    return n > 5 && std::strcmp(demuxer + n - 5, "_pipe") == 0;
}

// Whether libavformat opens `path` as a video container with a video
// stream that is not a cover picture.
bool HoldsVideo(const std::string& path)
{
    CaptureLibavMessages();
    AVFormatContext* demuxer = nullptr;
    if (avformat_open_input(&demuxer, path.c_str(), nullptr, nullptr) < 0) return false;
    bool video = false;
    // The demuxer's name is checked first, so that picture and text formats skip the stream
    // probing.
    if (!ReadsPictures(demuxer->iformat->name) && avformat_find_stream_info(demuxer, nullptr) >= 0) {
        for (unsigned i = 0; i < demuxer->nb_streams; ++i) {
            const AVStream& s = *demuxer->streams[i];
            if (s.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && (s.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
                video = true;
        }
    }
    avformat_close_input(&demuxer);
    return video;
}

// How long the clip's stream says it lasts, in seconds; 0 when it does not
// say.
double StatedLength(const ClipFile& file)
{
    const AVStream& video = file.stream();
    if (video.duration != AV_NOPTS_VALUE && video.duration > 0)
        return static_cast<double>(video.duration) * av_q2d(video.time_base);
    const AVFormatContext& demuxer = file.demuxer();
    if (demuxer.duration == AV_NOPTS_VALUE || demuxer.duration <= 0) return 0;
    const double begins = demuxer.start_time != AV_NOPTS_VALUE ? static_cast<double>(demuxer.start_time) / AV_TIME_BASE : 0;
    // The container's duration counts from its own start, so a late video stream has its delay
    // taken off: 10 s with pictures starting 2 s in leaves 8. A video starting earlier adds
    // nothing.
    return static_cast<double>(demuxer.duration) / AV_TIME_BASE - std::max(0.0, file.start() - begins);
}

// "2024-07-12T10:31:05.000000Z" or "2024-07-12T12:31:05+0200": the date and
// clock as written.
bool ParseStamp(const char* text, std::tm& t)
{
    t = std::tm{};
    // The %*c skips the T or space between date and clock; fractions and zone stay unread. All six
    // numbers must convert.
    if (text == nullptr || std::sscanf(text, "%4d-%2d-%2d%*c%2d:%2d:%2d", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour,
                                       &t.tm_min, &t.tm_sec) != 6 || t.tm_year <= 1970 || t.tm_mon < 1 ||
        t.tm_mon > 12 || t.tm_mday < 1)
        return false;
    // std::tm counts years from 1900 and months from 0: 2024-07 becomes 124 and 6.
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return true;
}

}  // namespace

bool ClipDate(const std::string& path, std::tm& local)
{
    if (!IsVideoClip(path)) return false;
    CaptureLibavMessages();
    AVFormatContext* demuxer = nullptr;
    if (avformat_open_input(&demuxer, path.c_str(), nullptr, nullptr) < 0) return false;
    // Looks in the container's metadata, then in each stream's until one has the key. The text
    // belongs to the demuxer, so it must be parsed before closing.
    const auto tag = [&](const char* key) -> const char* {
        const AVDictionaryEntry* e = av_dict_get(demuxer->metadata, key, nullptr, 0);
        for (unsigned i = 0; e == nullptr && i < demuxer->nb_streams; ++i)
            e = av_dict_get(demuxer->streams[i]->metadata, key, nullptr, 0);
        return e != nullptr ? e->value : nullptr;
    };
    std::tm t{};
    bool found = ParseStamp(tag("com.apple.quicktime.creationdate"), t);
    if (found) {
        // With -1, mktime works out daylight saving itself; if it fails, the parsed date stands
        // without its weekday.
        t.tm_isdst = -1;
        std::tm normalised = t;
        if (std::mktime(&normalised) != -1) t = normalised;  // the day of the week
    } else if (ParseStamp(tag("creation_time"), t)) {
        // timegm reads the fields as UTC, where mktime would take them as local time.
        const std::time_t utc = timegm(&t);
        found = localtime_r(&utc, &t) != nullptr;
    }
    avformat_close_input(&demuxer);
    // The caller's value is left untouched when no date is found.
    if (found) local = t;
    return found;
}

bool IsVideoClip(const std::string& path)
{
    if (IsPictureFile(path)) return false;
    return HasClipExtension(path) || HoldsVideo(path);
}

ClipHeader ReadClipHeader(const std::string& path)
{
    ClipFile file(path);
    const std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!frame) throw std::bad_alloc();
    if (!file.Next(frame.get())) throw RenderError(path, "broken video clip: none of its pictures decodes");
    ClipHeader header;
    header.width = frame->width;
    header.height = frame->height;
    const AVRational aspect = frame->sample_aspect_ratio;
    // Only the width is scaled, and before any swap, since the aspect belongs to the unrotated
    // picture: 720 wide at 16:15 becomes 768.
    if (aspect.num > 0 && aspect.den > 0 && aspect.num != aspect.den)
        header.width = std::max(1, static_cast<int>(std::lround(frame->width * av_q2d(aspect))));
    header.rotation = file.rotation();
    if (header.rotation % 180 != 0) std::swap(header.width, header.height);
    CheckPictureSize(header.width, header.height, path);
    const AVStream& video = file.stream();
    // Without an average rate the stream's r_frame_rate serves; if neither is positive, the header
    // keeps its default rate.
    const AVRational rate = video.avg_frame_rate.num > 0 ? video.avg_frame_rate : video.r_frame_rate;
    if (rate.num > 0 && rate.den > 0) header.rate = {rate.num, rate.den};

    file.Skim();
    header.length = file.span();
    const double stated = StatedLength(file);
    // A clip stating 10 s passes at 9.2 s and is refused at 8.9 s; one stating no length skips the
    // test.
    if (stated > 0 && header.length < stated - kShortfall) {
        char reason[160];
        std::snprintf(reason, sizeof reason,
                      "broken or truncated video clip: its pictures end at %.1f s of the %.1f s it says it lasts",
                      header.length, stated);
        throw RenderError(path, reason);
    }

    const AVFormatContext& demuxer = file.demuxer();
    const AVCodec* codec = nullptr;
    // Asking for a codec limits the choice to streams that have a decoder, so undecodable sound
    // counts as none.
    const int sound = av_find_best_stream(const_cast<AVFormatContext*>(&demuxer), AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (sound >= 0 && codec != nullptr) {
        header.has_sound = true;
        const AVStream& s = *demuxer.streams[sound];
        const double sound_start = s.start_time != AV_NOPTS_VALUE ? static_cast<double>(s.start_time) * av_q2d(s.time_base)
                                                                  : 0;
        // Pictures from 0.5 s and sound from 0.2 s give 0.3; sound from 0.8 s gives -0.3. An
        // unstated sound start counts as 0.
        header.sound_offset = file.start() - sound_start;
    }
    return header;
}

}  // namespace morvex::render
