// The processor features libx264 is told to use: every one it detects but
// AVX-512. libx264's AVX-512 code reads memory of its own that it has not
// written: with it, the bytes of a video change with the byte the allocator
// fills fresh memory with (MALLOC_PERTURB_), so in a process where other
// threads free memory (other encoders, the painters) they depend on the
// timing. Without it the same frames give the same bytes on every run
// (docs/performance.md).
#ifndef MORVEX_RENDER_X264_FEATURES_H
#define MORVEX_RENDER_X264_FEATURES_H

#include <string>

namespace morvex::render {

// The x264-params entry that sets them: "asm=FLAGS".
std::string X264FeaturesParam();

}  // namespace morvex::render

#endif
