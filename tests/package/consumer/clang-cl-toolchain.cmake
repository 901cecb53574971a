# Visual Studio's kind of toolchain without Visual Studio: clang-cl
# compiles, lld-link links with its defaults (SafeSEH on for x86), and
# there is neither a C runtime nor a Windows SDK - the program needs none,
# and its import library of the kernel is given (MORVEX_KERNEL32_LIBRARY).
# The compiler check is skipped, and the pointer size its ABI check would
# find is given: both link a program with a runtime.
#
#   -DCMAKE_TOOLCHAIN_FILE=clang-cl-toolchain.cmake -DMORVEX_CONSUMER_ARCH=x86|x64
#   -DMORVEX_KERNEL32_LIBRARY=kernel32.lib
set(CMAKE_SYSTEM_NAME Windows)
if(MORVEX_CONSUMER_ARCH STREQUAL "x64")
    set(CMAKE_SYSTEM_PROCESSOR AMD64)
    set(CMAKE_C_COMPILER_TARGET x86_64-pc-windows-msvc)
    set(CMAKE_SIZEOF_VOID_P 8)
else()
    set(CMAKE_SYSTEM_PROCESSOR X86)
    set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
    set(CMAKE_SIZEOF_VOID_P 4)
endif()
find_program(CMAKE_C_COMPILER NAMES clang-cl clang-cl-14 REQUIRED)
find_program(CMAKE_LINKER NAMES lld-link lld-link-14 REQUIRED)
find_program(CMAKE_MT NAMES llvm-mt llvm-mt-14 REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES llvm-rc llvm-rc-14 REQUIRED)
set(CMAKE_C_COMPILER_WORKS TRUE)
# No security cookie, no default runtime library, no built-in library
# calls: there is no runtime to provide them.
set(CMAKE_C_FLAGS_INIT "/GS- /Zl /W4 /WX /clang:-ffreestanding")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/manifest:no")
set(CMAKE_C_STANDARD_LIBRARIES "${MORVEX_KERNEL32_LIBRARY}" CACHE STRING "" FORCE)
