/*
 * Builds one row of writer functions per set of row stores and picks the first row whose
 * instruction set the processor has. The initializer at the end makes that pick at load time, and
 * later calls return the same reference.
 */
#include "engine/executors/fast/writer_table.h"

#include "engine/executors/fast/last_level_cache.h"
#include "engine/executors/fast/row_stores.h"

namespace morvex {

namespace {

template <class Stores>
constexpr WriterSet WritersOf()
{
    return {Stores::kSet,
            Stores::kStreamingStores,
            {WriteRectangles<Stores>, WriteRowRuns<Stores>, WriteStoredRowBars<Stores>, WriteColumnBars<Stores>},
            Stores::Fence};
}

// WritersOf fills the array by position, so a renumbered kind would select the wrong writer.
static_assert(FrameDescription::kRectangles == 0 && FrameDescription::kRowRuns == 1 &&
                  FrameDescription::kStoredRowBars == 2 && FrameDescription::kColumnBars == 3,
              "writers listed by description kind");

const WriterSet* Choose()
{
    for (int i = 0; i < kWriterSetCount; ++i)
        if (ProcessorHas(kWriterSets[i].set)) return &kWriterSets[i];
    // Falls back on the last entry, so the result is never null and ChosenWriters can dereference
    // it.
    return &kWriterSets[kWriterSetCount - 1];
}

}  // namespace

#define MORVEX_WRITERS_OF(Stores) WritersOf<Stores>(),
const WriterSet kWriterSets[] = {MORVEX_FOR_EVERY_ROW_STORES(MORVEX_WRITERS_OF)};
#undef MORVEX_WRITERS_OF
const int kWriterSetCount = static_cast<int>(sizeof kWriterSets / sizeof kWriterSets[0]);

const WriterSet& ChosenWriters()
{
    static const WriterSet& chosen = *Choose();
    return chosen;
}

namespace {

// Both answers asked for when the library is loaded, so that no frame waits
// for the processor or the system.
[[maybe_unused]] const bool kAskedAtLoad = (ChosenWriters(), LastLevelCacheBytes() != 0);

}  // namespace

}  // namespace morvex
