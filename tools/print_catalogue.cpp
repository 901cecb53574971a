// Prints the plug-in's catalogue as a host sees it: loads the library at
// run time and asks it for its version, copyright and transitions.
#include <dlfcn.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "morvex/npi.h"

namespace {

// Returns the text unchanged when iconv has no such converter. The result of iconv itself is not
// checked, so if conversion stops early the part already converted is returned.
std::string Cp932ToUtf8(const char* text)
{
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return text;
    // Zero filling plus the byte held back below keep the result NUL-terminated wherever iconv
    // stops, at 127 bytes at most.
    char out[128] = {};
    char* in_ptr = const_cast<char*>(text);
    std::size_t in_left = std::strlen(text);
    char* out_ptr = out;
    std::size_t out_left = sizeof out - 1;
    iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    iconv_close(cd);
    return out;
}

template <class Fn>
Fn Resolve(void* library, const char* name)
{
    // The pointer's bits are copied because dlsym returns an object pointer, not a function
    // pointer. A missing symbol comes out as null, which main tests before any call.
    void* symbol = dlsym(library, name);
    Fn fn;
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "libmorvex.so";
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call. A path without a
    // slash goes through the loader's search path.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "morvex-catalogue: cannot load %s: %s\n", path, dlerror());
        return 1;
    }
    auto get_version = Resolve<npiGetSupportedVerFn>(library, "npiGetSupportedVer");
    auto get_copyright = Resolve<npiGetCopyrightFn>(library, "npiGetCopyright");
    auto get_info = Resolve<npiGetTransitionInfoFn>(library, "npiGetTransitionInfo");
    if (get_version == nullptr || get_copyright == nullptr || get_info == nullptr) {
        std::fprintf(stderr, "morvex-catalogue: %s lacks the plug-in exports\n", path);
        return 1;
    }
    char copyright[NPI_COPYRIGHT_SIZE];
    get_copyright(copyright, sizeof copyright);
    std::printf("%s  interface %08X  %s\n", path, get_version(), copyright);
    // With a null record the call returns the number of transitions, whatever the index.
    const int count = get_info(0, nullptr);
    for (int i = 0; i < count; ++i) {
        TransitionInfo info;
        if (get_info(i, &info) != NPI_OK) continue;
        std::printf("%2d  %-24s  up to %u frames\n", i, Cp932ToUtf8(info.name).c_str(), info.max_frames);
    }
    dlclose(library);
    return 0;
}
