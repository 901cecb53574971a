#include "tools/render/output/x264_features.h"

#include <cstdint>

extern "C" {
#include <x264.h>
}

namespace morvex::render {

std::string X264FeaturesParam()
{
    // x264's defaults hold the features it detects on this processor.
    x264_param_t param;
    x264_param_default(&param);
    return "asm=" + std::to_string(param.cpu & ~std::uint32_t{X264_CPU_AVX512});
}

}  // namespace morvex::render
