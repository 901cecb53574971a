#include "tools/render/input/soundtrack.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "tools/render/common/render_error.h"
#include "tools/render/input/filter_graph.h"

namespace morvex::render {
namespace {

// Samples a channel handed to the graph at a time.
constexpr int kBlock = 4096;
// The ducked music's level is set this often (samples): a step of a few
// milliseconds, too small to hear on a half-second ramp.
constexpr int kDuckStep = 256;

std::int64_t Samples(double seconds, int rate)
{
    return static_cast<std::int64_t>(std::llround(seconds * rate));
}

std::string Layout(int channels)
{
    AVChannelLayout layout{};
    av_channel_layout_default(&layout, channels);
    char text[64] = {};
    av_channel_layout_describe(&layout, text, sizeof text);
    av_channel_layout_uninit(&layout);
    return text;
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Reads and drops `count` samples a channel of `source`.
void Drop(AudioSource& source, std::int64_t count)
{
    std::vector<std::vector<double>> scratch(static_cast<std::size_t>(source.channels()), std::vector<double>(kBlock));
    std::vector<double*> planes;
    for (std::vector<double>& p : scratch) planes.push_back(p.data());
    while (count > 0) {
        const int got = source.Read(planes.data(), static_cast<int>(std::min<std::int64_t>(count, kBlock)));
        if (got == 0) return;
        count -= got;
    }
}

}  // namespace

struct Soundtrack::Feed {
    int source = -1;
    bool clips = false;          // the clips' sound in the show's time; else a song
    std::string path;            // the song
    std::int64_t skip = 0;       // samples to leave out at the song's start
    std::unique_ptr<AudioSource> audio;  // the song, or the clip now playing
    std::int64_t position = 0;   // samples a channel given to the graph
    bool ended = false;
    std::size_t clip = 0;        // clips: the one playing or next
};

AudioInfo SoundtrackInfo(const SoundtrackSettings& settings)
{
    AudioInfo info;
    std::vector<std::string> files = settings.songs;
    for (const ClipSound& clip : settings.clips) files.push_back(clip.path);
    for (const std::string& path : files) {
        const AudioInfo one = AudioSource(path, 0, 0).info();
        if (info.rate == 0) info = one;
        info.channels = std::max(info.channels, one.channels);
        info.wide = info.wide || one.wide;
    }
    return info;
}

Soundtrack::Soundtrack(const SoundtrackSettings& settings, int rate, int channels, double seconds)
    : settings_(settings), rate_(rate), channels_(channels), total_(Samples(seconds, rate))
{
    if (settings_.songs.size() == 1 && settings_.clips.empty()) {
        song_ = std::make_unique<AudioSource>(settings_.songs[0], rate_, channels_);
        skip_ = Samples(settings_.start, rate_);
        return;
    }
    // A constructor that throws runs no destructor: what it made so far is
    // freed here.
    try {
        queue_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_DBLP, channels_, kBlock);
        frame_ = av_frame_alloc();
        if (queue_ == nullptr || frame_ == nullptr) throw std::bad_alloc();
        graph_ = std::make_unique<FilterGraph>(settings_.songs.empty() ? settings_.clips[0].path : settings_.songs[0]);
        const std::string source = "time_base=1/" + std::to_string(rate_) + ":sample_rate=" + std::to_string(rate_) +
                                   ":sample_fmt=dblp:channel_layout=" + Layout(channels_);
        // The songs as often as they play: once each, or with --audio-loop
        // the list again until the show is over, and one more to spare.
        std::size_t plays = settings_.songs.size();
        if (settings_.loop && !settings_.songs.empty() && settings_.lengths.size() == settings_.songs.size()) {
            double heard = settings_.lengths[0] - settings_.start;
            plays = 1;
            while (heard < seconds && plays < 100000) {
                heard += std::max(0.1, settings_.lengths[plays % settings_.songs.size()] - settings_.crossfade);
                ++plays;
            }
            ++plays;
        }
        for (std::size_t i = 0; i < plays; ++i) {
            Feed feed;
            feed.path = settings_.songs[i % settings_.songs.size()];
            feed.skip = i == 0 ? Samples(settings_.start, rate_) : 0;
            feed.source = graph_->AddSource("abuffer", source, "song" + std::to_string(i));
            feeds_.push_back(std::move(feed));
        }
        if (!settings_.clips.empty()) {
            Feed feed;
            feed.clips = true;
            feed.source = graph_->AddSource("abuffer", source, "clips");
            feeds_.push_back(std::move(feed));
        }
        graph_->Connect("abuffersink", Description());
    } catch (...) {
        av_audio_fifo_free(queue_);
        av_frame_free(&frame_);
        throw;
    }
}

Soundtrack::~Soundtrack()
{
    av_audio_fifo_free(queue_);
    av_frame_free(&frame_);
}

std::string Soundtrack::Description() const
{
    const std::size_t plays = feeds_.size() - (settings_.clips.empty() ? 0 : 1);
    std::string text;
    if (plays == 1) {
        text = "[song0]anull[music];";
    } else if (plays > 1 && settings_.crossfade > 0) {
        // Each song fades out as the next fades in, linearly, over the
        // crossfade.
        const std::string samples = std::to_string(Samples(settings_.crossfade, rate_));
        std::string last = "song0";
        for (std::size_t i = 1; i < plays; ++i) {
            const std::string out = i + 1 == plays ? "music" : "mixed" + std::to_string(i);
            text += "[" + last + "][song" + std::to_string(i) + "]acrossfade=ns=" + samples + "[" + out + "];";
            last = out;
        }
    } else if (plays > 1) {
        for (std::size_t i = 0; i < plays; ++i) text += "[song" + std::to_string(i) + "]";
        text += "concat=n=" + std::to_string(plays) + ":v=0:a=1[music];";
    }
    if (settings_.clips.empty()) {
        text += "[music]anull";
    } else if (plays == 0) {
        text += "[clips]anull";
    } else {
        // The music's level: 1, less by (1 - kDuckedLevel) times the
        // deepest of the clips' windows (each rising over kDuckRamp to the
        // clip's start, whole while it plays, falling over kDuckRamp after).
        std::string deepest;
        for (const ClipSound& clip : settings_.clips) {
            const std::string window = "min(clip((t-" + Number(clip.at - kDuckRamp) + ")/" + Number(kDuckRamp) +
                                       ",0,1),clip((" + Number(clip.at + clip.length + kDuckRamp) + "-t)/" +
                                       Number(kDuckRamp) + ",0,1))";
            deepest = deepest.empty() ? window : "max(" + deepest + "," + window + ")";
        }
        text += "[music]asetnsamples=n=" + std::to_string(kDuckStep) + ":p=0,volume=eval=frame:volume='1-" +
                Number(1 - kDuckedLevel) + "*" + deepest + "'[ducked];[ducked][clips]amix=inputs=2:normalize=0";
    }
    return text + ",aformat=sample_fmts=dblp:sample_rates=" + std::to_string(rate_) +
           ":channel_layouts=" + Layout(channels_);
}

void Soundtrack::Give(Feed& feed)
{
    const int frames = feed.clips ? static_cast<int>(std::min<std::int64_t>(kBlock, total_ - feed.position)) : kBlock;
    if (frames <= 0) {
        graph_->Send(feed.source, nullptr);
        feed.ended = true;
        return;
    }
    av_frame_unref(frame_);
    frame_->format = AV_SAMPLE_FMT_DBLP;
    frame_->sample_rate = rate_;
    frame_->nb_samples = frames;
    av_channel_layout_default(&frame_->ch_layout, channels_);
    if (av_frame_get_buffer(frame_, 0) < 0) throw std::bad_alloc();
    av_samples_set_silence(frame_->extended_data, 0, frames, channels_, AV_SAMPLE_FMT_DBLP);
    const auto planes = [&](std::int64_t at) {
        std::vector<double*> out;
        for (int c = 0; c < channels_; ++c) out.push_back(reinterpret_cast<double*>(frame_->extended_data[c]) + at);
        return out;
    };
    int given = frames;
    if (!feed.clips) {
        if (!feed.audio) {
            feed.audio = std::make_unique<AudioSource>(feed.path, rate_, channels_);
            Drop(*feed.audio, feed.skip);
        }
        given = feed.audio->Read(planes(0).data(), frames);
        if (given == 0) {
            av_frame_unref(frame_);
            feed.audio.reset();
            graph_->Send(feed.source, nullptr);
            feed.ended = true;
            return;
        }
        frame_->nb_samples = given;
    } else {
        // Each clip's sound from where it starts to play, for as long as it
        // plays; silence between.
        const std::int64_t begin = feed.position, end = begin + frames;
        for (std::int64_t at = begin; at < end && feed.clip < settings_.clips.size();) {
            const ClipSound& clip = settings_.clips[feed.clip];
            const std::int64_t from = Samples(clip.at, rate_), to = from + Samples(clip.length, rate_);
            if (to <= at) {
                feed.audio.reset();
                ++feed.clip;
                continue;
            }
            if (from >= end) break;
            const std::int64_t first = std::max(at, from), last = std::min(end, to);
            // A sound that starts after the clip's first picture: silence
            // until it does.
            const std::int64_t lead = clip.offset < 0 ? Samples(-clip.offset, rate_) : 0;
            if (!feed.audio && first - from + (last - first) > lead) {
                feed.audio = std::make_unique<AudioSource>(clip.path, rate_, channels_);
                Drop(*feed.audio, Samples(std::max(0.0, clip.offset), rate_) + std::max<std::int64_t>(0, first - from - lead));
            }
            const std::int64_t sounding = std::max(first, from + lead);
            for (std::int64_t k = sounding; feed.audio && k < last;) {
                const int got = feed.audio->Read(planes(k - begin).data(), static_cast<int>(last - k));
                if (got == 0) break;
                k += got;
            }
            at = last;
            if (last == to) {
                feed.audio.reset();
                ++feed.clip;
            }
        }
    }
    frame_->pts = feed.position;
    feed.position += given;
    graph_->Send(feed.source, frame_);
    // The graph keeps a reference of its own; the sink's next frame is
    // received into this one, which must hold none.
    av_frame_unref(frame_);
}

bool Soundtrack::Pull()
{
    while (!graph_ended_) {
        bool ended = false;
        if (graph_->Receive(frame_, ended)) {
            const int written = av_audio_fifo_write(queue_, reinterpret_cast<void**>(frame_->extended_data), frame_->nb_samples);
            const int samples = frame_->nb_samples;
            av_frame_unref(frame_);
            if (written < samples) throw std::bad_alloc();
            return true;
        }
        if (ended) {
            graph_ended_ = true;
            break;
        }
        // The graph waits for input: the inputs it asked for, or else the
        // first that has not ended.
        bool fed = false;
        for (Feed& feed : feeds_)
            if (!feed.ended && graph_->Starving(feed.source) > 0) {
                Give(feed);
                fed = true;
            }
        for (Feed& feed : feeds_) {
            if (fed) break;
            if (!feed.ended) {
                Give(feed);
                fed = true;
            }
        }
        if (!fed) throw RenderError(graph_->subject(), "its sound's filters stopped before its end");
    }
    return false;
}

int Soundtrack::ReadStraight(double* const* planes, int count)
{
    int filled = 0;
    while (filled < count && !ended_) {
        if (skip_ > 0) {
            Drop(*song_, skip_);
            skip_ = 0;
        }
        std::vector<double*> at;
        for (int c = 0; c < channels_; ++c) at.push_back(planes[c] + filled);
        const int got = song_->Read(at.data(), count - filled);
        filled += got;
        heard_ = heard_ || got > 0;
        if (got == 0) {
            // A song that gives no sound at all is not played again.
            if (!settings_.loop || !heard_)
                ended_ = true;
            else
                song_->Rewind();
        }
    }
    return filled;
}

int Soundtrack::Read(double* const* planes, int count)
{
    if (song_) return ReadStraight(planes, count);
    while (av_audio_fifo_size(queue_) < count && Pull()) {
    }
    std::vector<void*> out(planes, planes + channels_);
    return av_audio_fifo_read(queue_, out.data(), count);
}

}  // namespace morvex::render
