#include "tools/render/input/music_onsets.h"

#include <aubio/aubio.h>

#include <memory>
#include <new>

#include "tools/render/input/audio_source.h"

namespace morvex::render {
namespace {

// The sound is resampled to this rate before its onsets are sought: the
// detection function weighs each frequency by its height, so the top of
// the spectrum, where lossy codecs cut or coarsen the sound (MP3 at
// 128 kb/s stops near 16 kHz, at 192 kb/s near 19 kHz; AAC and Opus have
// their own limits), would decide what is found, and an MP3 would have
// other onsets than the WAV it was made from. Below 11 kHz every common
// codec keeps the sound; and the same song at 44.1 or 48 kHz gives the
// same onsets.
constexpr int kRate = 22050;
// Windows of 23 ms every 11.6 ms.
constexpr int kWindow = 512;
constexpr int kHop = 256;
// Seconds between two onsets, as short as the peak picking itself allows:
// fast notes (a hi-hat every 88 ms) give onsets closer than a longer gap,
// which then keeps every other one, and which half survives depends on
// whether the run's first note passed the threshold, so an MP3 could have
// the run's other half than its WAV and every transition in it moved by
// half a note.
constexpr double kLeastGap = 0.02;
// The sound is made mono by the resampler, which sums a stereo pair at
// 1/sqrt(2) each; the detection compresses the spectrum (log(1 + x)), so
// its level changes what is found. Scaled to the channels' average, the
// onsets are the ones libaubio's own reader gives.
constexpr double kLevel = 0.70710678118654752;

struct OnsetFree {
    void operator()(aubio_onset_t* o) const { del_aubio_onset(o); }
};
struct VectorFree {
    void operator()(fvec_t* v) const { del_fvec(v); }
};

}  // namespace

std::vector<double> FindOnsets(const std::string& path, double seconds)
{
    AudioSource source(path, kRate, 1);
    const int rate = source.rate();
    std::unique_ptr<aubio_onset_t, OnsetFree> onset(
        new_aubio_onset("default", kWindow, kHop, static_cast<uint_t>(rate)));
    std::unique_ptr<fvec_t, VectorFree> input(new_fvec(kHop)), found(new_fvec(1));
    if (!onset || !input || !found) throw std::bad_alloc();
    aubio_onset_set_minioi_s(onset.get(), static_cast<smpl_t>(kLeastGap));

    std::vector<double> onsets;
    std::vector<double> block(kHop);
    double* planes[] = {block.data()};
    const long limit = seconds > 0 ? static_cast<long>(seconds * rate) + kWindow : -1;
    long read = 0;
    while (limit < 0 || read < limit) {
        const int got = source.Read(planes, kHop);
        if (got == 0) break;
        read += got;
        for (int i = 0; i < kHop; ++i) input->data[i] = static_cast<smpl_t>(i < got ? kLevel * block[static_cast<std::size_t>(i)] : 0);
        aubio_onset_do(onset.get(), input.get(), found.get());
        if (found->data[0] != 0) onsets.push_back(static_cast<double>(aubio_onset_get_last_s(onset.get())));
    }
    return onsets;
}

}  // namespace morvex::render
