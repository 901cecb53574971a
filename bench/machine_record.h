// What the benchmark's figures were measured on: the processor, its caches
// as the processor (CPUID, through the C library) and the system (sysfs)
// report them, which can disagree on virtual machines, and the load.
#ifndef MORVEX_BENCH_MACHINE_RECORD_H
#define MORVEX_BENCH_MACHINE_RECORD_H

#include <cstdio>

namespace morvex_bench {

void PrintMachineRecord(std::FILE* out);

}  // namespace morvex_bench

#endif
