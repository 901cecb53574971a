// A Windows host for morvex.dll, 32-bit or 64-bit, run under wine: loads
// the DLL by path, resolves its exports by name and by ordinal, calls each
// one the way a host's compiler would (32-bit: arguments pushed, callee
// removes them, at every stack misalignment and under a reduced x87
// precision; 64-bit: the one x64 convention, with large blocks above
// 4 GiB), reads the names in the system's ANSI code page, checks the
// string table and the version resource, and paints the cross-build frame
// stream, comparing it byte for byte with the native library's.
//
// usage: wine_host MORVEX_DLL NATIVE_FRAME_STREAM
#include <float.h>
#include <windows.h>
#include <winver.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "plugin/transition_names_cp932.h"
#include "support/frame_cases.h"

#include "morvex/npi.h"

#if defined(__i386__)
extern "C" std::uint32_t CallMeasuringStack(const void* fn, const std::uint32_t* args, std::uint32_t count,
                                            std::uint32_t misalign, std::int32_t* stack_change);
#endif

namespace {

int failures = 0;
int checks = 0;

void Check(bool ok, const std::string& what)
{
    ++checks;
    if (!ok) {
        ++failures;
        if (failures <= 20) std::printf("FAILED: %s\n", what.c_str());
    }
}

struct Export {
    const char* name;
    int ordinal;
    std::uint32_t argument_count;
    FARPROC address = nullptr;
};

Export exports[] = {
    {"npiGetSupportedVer", 1, 0}, {"npiGetCopyright", 2, 2}, {"npiGetTransitionInfo", 3, 2},
    {"npiInitialize", 4, 3},      {"npiGetFrame", 5, 4},     {"npiCloseHandle", 6, 1},
    {"npiConfigDialog", 7, 2},
};
enum { kVersion, kCopyright, kInfo, kInitialize, kFrame, kClose, kConfig };

// An export's arguments and result, each one pointer-sized machine word;
// 32-bit results arrive zero-extended, as in a 32-bit register.
using Word = std::uintptr_t;

#if defined(__i386__)
std::uint32_t misalign_cycle = 0;

// Calls an export through the stack probe; every call checks that the
// callee removed exactly its own arguments.
Word Call(int which, std::initializer_list<Word> args)
{
    const Export& e = exports[which];
    const std::vector<std::uint32_t> list(args);
    std::int32_t left_on_stack = -1;
    const std::uint32_t misalign = 4 * (misalign_cycle++ % 4);
    const std::uint32_t result = CallMeasuringStack(reinterpret_cast<const void*>(e.address), list.data(),
                                                    static_cast<std::uint32_t>(list.size()), misalign, &left_on_stack);
    if (left_on_stack != 0) Check(false, std::string(e.name) + " left " + std::to_string(left_on_stack) + " bytes on the stack");
    return result;
}
#else
// x64 has one calling convention: each export is called through its own
// pointer type, as a host's compiler calls it.
Word Call(int which, std::initializer_list<Word> args)
{
    const FARPROC f = exports[which].address;
    const Word* v = args.begin();
    const auto u32 = [](Word w) { return static_cast<std::uint32_t>(w); };
    const auto result = [](std::int32_t r) -> Word { return static_cast<std::uint32_t>(r); };
    switch (which) {
    case kVersion: return NPI_PROC(npiGetSupportedVerFn, f)();
    case kCopyright: return result(NPI_PROC(npiGetCopyrightFn, f)(reinterpret_cast<char*>(v[0]), u32(v[1])));
    case kInfo:
        return result(NPI_PROC(npiGetTransitionInfoFn, f)(static_cast<std::int32_t>(v[0]),
                                                          reinterpret_cast<TransitionInfo*>(v[1])));
    case kInitialize:
        return NPI_PROC(npiInitializeFn, f)(reinterpret_cast<const void*>(v[0]), reinterpret_cast<const void*>(v[1]),
                                            static_cast<std::int32_t>(v[2]));
    case kFrame: return result(NPI_PROC(npiGetFrameFn, f)(v[0], u32(v[1]), u32(v[2]), reinterpret_cast<void*>(v[3])));
    case kClose: NPI_PROC(npiCloseHandleFn, f)(v[0]); return 0;
    case kConfig: return result(NPI_PROC(npiConfigDialogFn, f)(v[0], u32(v[1])));
    }
    return 0;
}
#endif

Word Ptr(const void* p) { return reinterpret_cast<Word>(p); }

void CheckExports(HMODULE dll)
{
    for (Export& e : exports) {
        FARPROC by_name = GetProcAddress(dll, e.name);
        FARPROC by_ordinal = GetProcAddress(dll, MAKEINTRESOURCEA(e.ordinal));
        Check(by_name != nullptr, std::string("export ") + e.name + " by name");
        Check(by_name == by_ordinal, std::string("export ") + e.name + " at ordinal " + std::to_string(e.ordinal));
        e.address = by_name;
    }
    Check(GetProcAddress(dll, MAKEINTRESOURCEA(8)) == nullptr, "no eighth export");
}

void CheckDescribingCalls()
{
    Check(Call(kVersion, {}) == 0x01000000u, "npiGetSupportedVer");
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    Check(Call(kCopyright, {0, 0}) == 26, "copyright size");
    Check(Call(kCopyright, {Ptr(buffer), 64}) == 0 && std::strcmp(buffer, "Copyright (C) 2026 Morvex") == 0,
          "copyright text");
    std::memset(buffer, '#', sizeof buffer);
    Check(Call(kCopyright, {Ptr(buffer), 25}) == 1 && std::strlen(buffer) == 24 && buffer[25] == '#',
          "shortened copyright");
    Check(Call(kCopyright, {Ptr(buffer), 0}) == 1, "copyright into no room");
    Check(Call(kConfig, {0, 0}) == 0 && Call(kConfig, {~Word{0}, 0}) == 0, "npiConfigDialog");
    Call(kClose, {0});
    Check(Call(kInfo, {99, 0}) == NPI_TRANSITION_COUNT, "transition count");
    unsigned char record[40];
    std::memset(record, 0x5A, sizeof record);
    Check(Call(kInfo, {NPI_TRANSITION_COUNT, Ptr(record)}) == 4 && record[0] == 0x5A,
          "index past the last out of range, record untouched");
    Check(static_cast<std::int32_t>(Call(kFrame, {0, 0, 1, 0})) == 0, "null handle, null buffer");
    Check(Call(kFrame, {0, 0, 1, Ptr(record)}) == 3, "null handle with a buffer");
}

// Resource enumeration callbacks: collect what they are shown.
BOOL CALLBACK CollectType(HMODULE, LPSTR type, LONG_PTR list)
{
    reinterpret_cast<std::vector<std::uintptr_t>*>(list)->push_back(reinterpret_cast<std::uintptr_t>(type));
    return TRUE;
}
BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR list)
{
    reinterpret_cast<std::vector<std::uintptr_t>*>(list)->push_back(reinterpret_cast<std::uintptr_t>(name));
    return TRUE;
}
BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR list)
{
    reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
    return TRUE;
}

// With the Japanese ANSI code page the names arrive as the code page 932
// bytes the native build has built in; bytes after the NUL are untouched.
void CheckNames(HMODULE dll)
{
    Check(GetACP() == 932, "ANSI code page is 932 (run with LC_ALL=ja_JP.UTF-8), got " + std::to_string(GetACP()));
    for (int i = 0; i < morvex::kTransitionCount; ++i) {
        unsigned char record[40];
        std::memset(record, 0x5A, sizeof record);
        Check(Call(kInfo, {static_cast<Word>(i), Ptr(record)}) == 0, "record " + std::to_string(i));
        const morvex::Cp932Text& want = morvex::kTransitionNamesCp932.names[i];
        Check(std::memcmp(record, want.bytes, want.length + 1) == 0, "name bytes of transition " + std::to_string(i));
        bool untouched = true;
        for (std::size_t k = want.length + 1; k < 29; ++k) untouched = untouched && record[k] == 0x5A;
        for (std::size_t k = 31; k < sizeof record; ++k) untouched = untouched && record[k] == 0x5A;
        Check(untouched, "bytes after the name of transition " + std::to_string(i));
        Check(record[29] == morvex::kTransitionList[i].max_frames && record[30] == 0,
              "frame limit and flag of transition " + std::to_string(i));
    }
    // The string table: every transition's name (Japanese, 1041), slug and
    // description (English, 1033) as UTF-16, at the three documented
    // ranges of ids, and no other strings.
    struct Range {
        std::uint32_t first;
        WORD language;
        const char* morvex::TransitionListing::*text;
    };
    const Range ranges[] = {{NPI_NAME_STRING_ID, 1041, &morvex::TransitionListing::name},
                            {NPI_SLUG_STRING_ID, 1033, &morvex::TransitionListing::slug},
                            {NPI_DESCRIPTION_STRING_ID, 1033, &morvex::TransitionListing::description}};
    std::vector<std::uintptr_t> want_blocks;
    std::vector<WORD> want_languages;
    for (const Range& range : ranges) {
        const std::uint32_t last = range.first + NPI_TRANSITION_COUNT - 1;
        for (std::uint32_t id = range.first - 1; id <= last + 1; ++id) {
            const WCHAR* text = nullptr;
            const int length = LoadStringW(dll, id, reinterpret_cast<LPWSTR>(&text), 0);
            if (id < range.first || id > last) {
                Check(length == 0, "no string " + std::to_string(id));
                continue;
            }
            WCHAR want[160] = {};
            const char* utf8 = morvex::kTransitionList[id - range.first].*range.text;
            const int want_length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, want, 160) - 1;
            Check(want_length > 0 && length == want_length &&
                      std::memcmp(text, want, sizeof(WCHAR) * static_cast<std::size_t>(length)) == 0,
                  "UTF-16 string " + std::to_string(id));
        }
        for (std::uint32_t block = range.first / 16 + 1; block <= last / 16 + 1; ++block) {
            want_blocks.push_back(block);
            want_languages.push_back(range.language);
        }
    }
    std::vector<std::uintptr_t> types, blocks;
    EnumResourceTypesA(dll, CollectType, reinterpret_cast<LONG_PTR>(&types));
    Check(types == std::vector<std::uintptr_t>{reinterpret_cast<std::uintptr_t>(RT_STRING),
                                               reinterpret_cast<std::uintptr_t>(RT_VERSION)},
          "resources: the string table and the version");
    EnumResourceNamesA(dll, RT_STRING, CollectName, reinterpret_cast<LONG_PTR>(&blocks));
    Check(blocks == want_blocks, "string blocks");
    for (std::size_t i = 0; i < blocks.size() && i < want_blocks.size(); ++i) {
        std::vector<WORD> languages;
        EnumResourceLanguagesA(dll, RT_STRING, MAKEINTRESOURCEA(blocks[i]), CollectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        Check(languages == std::vector<WORD>{want_languages[i]},
              "string block " + std::to_string(blocks[i]) + " language " + std::to_string(want_languages[i]));
    }
}

// The version resource: the version the host header states, a DLL, and
// the texts Explorer and installers show.
void CheckVersion(const char* path)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    Check(size > 0, "version resource present");
    if (size == 0) return;
    std::vector<char> block(size);
    Check(GetFileVersionInfoA(path, 0, size, block.data()) != 0, "version resource readable");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) == 0 || length < sizeof *fixed) {
        Check(false, "fixed version information");
        return;
    }
    const DWORD high = MAKELONG(MORVEX_VERSION_MINOR, MORVEX_VERSION_MAJOR), low = MAKELONG(0, MORVEX_VERSION_PATCH);
    Check(fixed->dwSignature == VS_FFI_SIGNATURE && fixed->dwFileVersionMS == high && fixed->dwFileVersionLS == low &&
              fixed->dwProductVersionMS == high && fixed->dwProductVersionLS == low,
          "file and product version " MORVEX_VERSION_STRING);
    Check(fixed->dwFileType == VFT_DLL && fixed->dwFileFlags == 0, "version resource of a release DLL");
    char copyright[NPI_COPYRIGHT_SIZE];
    Call(kCopyright, {Ptr(copyright), sizeof copyright});
    const std::pair<const char*, std::string> texts[] = {
        {"CompanyName", "Morvex"},
        {"FileDescription", "morvex transition plug-in"},
        {"FileVersion", MORVEX_VERSION_STRING},
        {"LegalCopyright", copyright},
        {"OriginalFilename", "morvex.dll"},
        {"ProductName", "morvex"},
        {"ProductVersion", MORVEX_VERSION_STRING},
    };
    for (const auto& text : texts) {
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + text.first;
        char* value = nullptr;
        Check(VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) != 0 &&
                  value != nullptr && text.second == value,
              std::string("version text ") + text.first + " is \"" + text.second + "\"");
    }
}

std::vector<std::uint8_t> ReadFile(const char* path)
{
    std::vector<std::uint8_t> bytes;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return bytes;
    std::uint8_t chunk[1 << 16];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

#if !defined(__i386__)
// A 64-bit DLL must carry every pointer and handle whole. Wine hands out
// addresses below 4 GiB first, where a value cut to 32 bits would still
// work; once the free space below 4 GiB is reserved, every new region (the
// large pictures, their copies and frames, and heap growth) lies above it.
void ReserveAddressesBelow4GiB()
{
    constexpr std::uintptr_t k4GiB = std::uintptr_t{1} << 32;
    for (SIZE_T chunk = SIZE_T{1} << 30; chunk >= 0x10000;) {
        void* region = VirtualAlloc(nullptr, chunk, MEM_RESERVE, PAGE_NOACCESS);
        if (region != nullptr && reinterpret_cast<std::uintptr_t>(region) < k4GiB) continue;  // kept for good
        if (region != nullptr) VirtualFree(region, 0, MEM_RELEASE);
        chunk /= 2;
    }
    const std::vector<std::uint8_t> probe(16 << 20);
    Check(reinterpret_cast<std::uintptr_t>(probe.data()) >= k4GiB, "large blocks lie above 4 GiB");
}
#endif

// The 32-bit DLL must not depend on the x87 unit's precision or on the
// caller's stack alignment: pairs alternate between 24-bit and 64-bit x87
// precision, and every call runs at the next of four misalignments. (x64
// has no precision control, and its calls are always aligned.)
void CompareFrames(const char* native_stream_path)
{
    const std::vector<std::uint8_t> native = ReadFile(native_stream_path);
    Check(!native.empty(), std::string("native frame stream ") + native_stream_path);
    if (native.empty()) return;
    std::size_t offset = 0, frames = 0;
    bool same = true;
#if defined(__i386__)
    const unsigned int saved = _controlfp(0, 0);
    const auto before_pair = [](std::size_t pair) { _controlfp(pair % 2 == 0 ? _PC_24 : _PC_64, _MCW_PC); };
#else
    const auto before_pair = [](std::size_t) {};
#endif
    morvex_test::PaintCrossBuildFrames(
        [](const std::uint8_t* from, const std::uint8_t* to, std::int32_t index) {
            return static_cast<NpiHandle>(Call(kInitialize, {Ptr(from), Ptr(to), static_cast<Word>(index)}));
        },
        [](NpiHandle h, std::uint32_t a, std::uint32_t b, std::uint8_t* frame) {
            return static_cast<std::int32_t>(Call(kFrame, {h, a, b, Ptr(frame)}));
        },
        [](NpiHandle h) { Call(kClose, {h}); },
        [&](const char* what, const std::uint8_t* bytes, std::size_t length) {
            ++frames;
            if (offset + length > native.size() || std::memcmp(native.data() + offset, bytes, length) != 0) {
                same = false;
                std::size_t first = 0;
                while (offset + first < native.size() && first < length && native[offset + first] == bytes[first]) ++first;
                Check(false, std::string("frame differs from the native library's: ") + what + ", record byte " +
                                 std::to_string(first));
                return false;
            }
            offset += length;
            return true;
        },
        before_pair);
#if defined(__i386__)
    _controlfp(saved, _MCW_PC);
#endif
    Check(!same || offset == native.size(), "frame stream length");
    std::printf("wine_host: %zu frames compared with the native library, %s\n", frames, same ? "identical" : "DIFFERENT");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::printf("usage: wine_host MORVEX_DLL NATIVE_FRAME_STREAM\n");
        return 2;
    }
    HMODULE dll = LoadLibraryA(argv[1]);
    if (dll == nullptr) {
        std::printf("FAILED: cannot load %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    CheckExports(dll);
    if (failures == 0) {
        CheckDescribingCalls();
        CheckNames(dll);
        CheckVersion(argv[1]);
#if !defined(__i386__)
        ReserveAddressesBelow4GiB();
#endif
        CompareFrames(argv[2]);
    }
    FreeLibrary(dll);
    std::printf("wine_host: %d checks, %d failed\n", checks, failures);
    return failures == 0 ? 0 : 1;
}
