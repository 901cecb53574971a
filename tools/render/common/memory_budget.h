// The memory a run may take by default: both modes size their work to it
// (the preview its painting jobs, the slideshow its encoders at once).
#ifndef MORVEX_RENDER_MEMORY_BUDGET_H
#define MORVEX_RENDER_MEMORY_BUDGET_H

#include <cstdint>

namespace morvex::render {

// Half of the memory the system has available now (MemAvailable), or of
// the physical memory when that cannot be read.
std::uint64_t DefaultMemoryBudget();

}  // namespace morvex::render

#endif
