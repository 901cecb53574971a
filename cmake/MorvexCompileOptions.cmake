# Compiler settings shared by every target of the project.

option(MORVEX_WERROR "Treat warnings as errors" OFF)
set(MORVEX_SANITIZE "" CACHE STRING "Sanitizers for the native build, e.g. address,undefined or thread")

# No path of the machine that built it in anything built: file names in
# debug information and in __FILE__ read as paths in the repository
# (plugin/exports.cpp), the build tree's as ".". Of several matching maps
# the last wins: the tree, which may lie inside the sources, comes last.
add_compile_options(
    "$<$<COMPILE_LANGUAGE:C,CXX,ASM>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX,ASM>:-ffile-prefix-map=${PROJECT_BINARY_DIR}=.>")

add_library(morvex_warnings INTERFACE)
target_compile_options(morvex_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wcast-qual
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wdouble-promotion
    $<$<BOOL:${MORVEX_WERROR}>:-Werror>)

# The frame arithmetic is IEEE double precision, bit for bit, on every
# build: no contraction into fused multiply-adds, square roots inlined as
# the IEEE instruction. The 32-bit DLL computes in SSE2 registers, not the
# x87 unit whose extended precision (and whatever precision a host has set)
# rounds differently, and realigns its stack because a host may call with
# only 4-byte alignment.
add_library(morvex_exact_math INTERFACE)
target_compile_options(morvex_exact_math INTERFACE -ffp-contract=off -fno-math-errno)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "i686|i386|x86$" AND NOT EMSCRIPTEN)
    target_compile_options(morvex_exact_math INTERFACE -msse2 -mfpmath=sse -mstackrealign)
endif()
# WebAssembly computes in IEEE doubles anyway. With SIMD on, the fast
# executor writes with its SIMD128 writers (engine/executors/fast/
# simd128_stores.h); off, with its plain ones.
option(MORVEX_WASM_SIMD "WebAssembly: 128-bit vector instructions (the SIMD128 writers)" ON)
if(EMSCRIPTEN AND MORVEX_WASM_SIMD)
    add_compile_options(-msimd128)
    add_link_options(-msimd128)
endif()
# Bulk memory turns memcpy and memset into single instructions
# (memory.copy, memory.fill) the JavaScript engine runs as its own memmove,
# in place of the C library's byte and word loops.
option(MORVEX_WASM_BULK_MEMORY "WebAssembly: bulk memory instructions for memcpy and memset" ON)
if(EMSCRIPTEN AND MORVEX_WASM_BULK_MEMORY)
    add_compile_options(-mbulk-memory)
    add_link_options(-mbulk-memory)
endif()

if(MORVEX_SANITIZE)
    add_compile_options(-fsanitize=${MORVEX_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=${MORVEX_SANITIZE})
endif()
