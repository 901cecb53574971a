// The fast executor's writers in one table, chosen once by what the
// processor runs: a writer per description kind for every instruction set
// this build has (row_stores.h), the fastest first and the plain one last,
// which every processor runs. The first set the processor has
// (instruction_set.h) writes every frame of the process; nothing is timed.
#ifndef MORVEX_ENGINE_EXECUTORS_FAST_WRITER_TABLE_H
#define MORVEX_ENGINE_EXECUTORS_FAST_WRITER_TABLE_H

#include "engine/executors/fast/fast_frame.h"
#include "engine/executors/fast/instruction_set.h"
#include "engine/geometries/frame_description.h"

namespace morvex {

// Writes the canvas rows of one description kind with one set of row stores.
using FrameWriter = void (*)(const FastFrame& frame, const FrameDescription& description);

constexpr int kDescriptionKinds = FrameDescription::kColumnBars + 1;

struct WriterSet {
    InstructionSet set;
    bool streaming_stores;                   // whether its stores can stream (write_rule.h)
    FrameWriter writers[kDescriptionKinds];  // by FrameDescription::Kind
    void (*fence)();                         // after a frame written with streaming stores
};

// Every set of this build, the fastest first, the plain one last.
extern const WriterSet kWriterSets[];
extern const int kWriterSetCount;

// The first set of kWriterSets the processor runs, chosen when the library
// is loaded (or by the first call, whichever comes first); the same set
// for every frame of the process.
const WriterSet& ChosenWriters();

}  // namespace morvex

#endif
