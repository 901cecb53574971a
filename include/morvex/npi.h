/*
 * morvex - transition plug-in, host interface.
 *
 * A host loads the plug-in (morvex.dll, 32-bit or 64-bit to match the
 * host), asks what it offers, and paints transitions between two pictures:
 *
 *   npiGetTransitionInfo(0, NULL)        -> NPI_TRANSITION_COUNT, the number of transitions
 *   npiGetTransitionInfo(i, &info)       -> name (ANSI code page), frame limit
 *   h = npiInitialize(from, to, i)       -> handle holding private copies
 *   size = npiGetFrame(h, 0, 0, NULL)    -> bytes of one frame
 *   npiGetFrame(h, a, b, buffer)         -> paint frame a of b (0 <= a < b <= 31)
 *   npiCloseHandle(h)
 *
 * Pictures are packed device-independent bitmaps: a BITMAPINFOHEADER, any
 * masks or colour table, then the pixel rows, in one memory block of
 * npiDibSize(picture) bytes. Effects draw 24-bit pictures; a frame has the
 * from-picture's size and header. The host may free its pictures once
 * npiInitialize has returned. Nothing is written beyond the buffers and
 * sizes given.
 *
 * Refusals: npiInitialize, npiGetFrame and npiGetTransitionInfo set the
 * thread's last error (SetLastError) when they refuse, one code per cause:
 * ERROR_INVALID_PARAMETER (a null picture, an index or frame numbers out of
 * range), ERROR_NOT_SUPPORTED (a header whose size cannot be computed, a
 * picture the transition cannot draw), ERROR_ARITHMETIC_OVERFLOW (a picture
 * over 2^31 - 1 bytes), ERROR_NOT_ENOUGH_MEMORY, ERROR_INVALID_HANDLE (no
 * live handle); elsewhere errno, to EINVAL, ENOTSUP, EOVERFLOW, ENOMEM and
 * EBADF for the same causes. A call that succeeds leaves either alone.
 *
 * Threads: every call may run at the same time as any other -
 * npiGetSupportedVer, npiGetCopyright, npiGetTransitionInfo, npiInitialize,
 * npiCloseHandle of different handles, and npiGetFrame on any handles (on
 * one handle, into different buffers). Closing a handle while another
 * thread paints with it is a host error, yet harmless: that paint finishes,
 * or answers NPI_NO_HANDLE.
 *
 * Handle values: a value the plug-in never issued, or whose handle is
 * closed, is answered as the null handle and never used to reach memory;
 * closing it again is ignored.
 *
 * Floating point: frames do not depend on the caller's floating-point state
 * (rounding mode, exception masks, flush-to-zero, x87 precision), and every
 * call leaves that state as it found it.
 *
 * Plain ASCII, C89 or later, C++; the integer types come from <stdint.h>
 * where the compiler has one, else (Microsoft compilers before 2010, or any
 * compiler with NPI_NO_STDINT_H defined) from the few typedefs below.
 */
#ifndef MORVEX_NPI_H
#define MORVEX_NPI_H

#if (defined(_MSC_VER) && _MSC_VER < 1600) || defined(NPI_NO_STDINT_H)
/* No <stdint.h>: the same widths from the basic types of every Windows
 * compiler; uintptr_t from <stddef.h> where it has one. */
#include <stddef.h>
typedef unsigned char uint8_t;
typedef int int32_t;
typedef unsigned int uint32_t;
#ifndef _UINTPTR_T_DEFINED
#define _UINTPTR_T_DEFINED
#ifdef _WIN64
typedef unsigned __int64 uintptr_t;
#else
typedef unsigned long uintptr_t;
#endif
#endif
#else
#include <stdint.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Calling convention of every export: the Windows API convention (callee
 * removes its arguments) on 32-bit Windows, the platform's C convention
 * elsewhere. */
#if defined(_WIN32) && !defined(_WIN64)
#define NPI_CALL __stdcall
#else
#define NPI_CALL
#endif

/* How the seven functions are declared. By default as plain functions,
 * right for every host: one that resolves them at run time, and one that
 * links an import library (the call then goes through a small jump the
 * library supplies). A host on Windows that links an import library may
 * define MORVEX_IMPORT before including this header: the functions are
 * then declared __declspec(dllimport), and each call reads the address
 * from the import table directly. (The plug-in's own build elsewhere than
 * on Windows marks the exports visible with this macro.) */
#if defined(MORVEX_BUILDING_PLUGIN) && !defined(_WIN32)
#define NPI_EXPORT __attribute__((visibility("default")))
#elif defined(MORVEX_IMPORT) && defined(_WIN32)
#define NPI_EXPORT __declspec(dllimport)
#else
#define NPI_EXPORT
#endif

/* The package's version, as the DLLs' version resource states it. Within
 * one major version nothing a host relies on changes: the seven exports,
 * their arguments and codes, the string ids, the frames. */
#define MORVEX_VERSION_MAJOR 0
#define MORVEX_VERSION_MINOR 2
#define MORVEX_VERSION_PATCH 0
#define MORVEX_VERSION_STRING "0.2.0"

/* A transition handle: the address of the plug-in's object, 0 for none. */
typedef uintptr_t NpiHandle;

/* Filled by npiGetTransitionInfo; exactly 31 bytes, byte 31 and beyond are
 * never touched. */
typedef struct TransitionInfo {
    char name[29];       /* NUL-terminated, ANSI code page (932 on Japanese Windows) */
    uint8_t max_frames;  /* largest frame count b accepted: 31 */
    uint8_t option_flag; /* 0: no transition has settings */
} TransitionInfo;

/* Fixed values of the interface. */
#define NPI_SUPPORTED_VERSION 0x01000000u
#define NPI_TRANSITION_COUNT 21
#define NPI_MAX_FRAMES 31
#define NPI_COPYRIGHT_SIZE 26 /* "Copyright (C) 2026 Morvex" and its NUL */

/* String ids of the DLL's string table, for LoadStringW(dll, id + index):
 * the names (Japanese, language 1041; TransitionInfo.name is the same text
 * in the ANSI code page), the ASCII slugs ("circle-in") and one line of
 * English each saying what is seen (language 1033). */
#define NPI_NAME_STRING_ID 30001
#define NPI_SLUG_STRING_ID 31001
#define NPI_DESCRIPTION_STRING_ID 32001

/* Return codes. */
#define NPI_OK 0            /* done: frame or record written, whole text written */
#define NPI_FAILED (-1)     /* the effect could not paint (a picture it cannot draw) */
#define NPI_SHORTENED 1     /* npiGetCopyright: the text was cut to fit */
#define NPI_NO_HANDLE 3     /* npiGetFrame: null or no live handle, with a buffer */
#define NPI_OUT_OF_RANGE 4  /* index not below NPI_TRANSITION_COUNT, or not 0 <= a < b <= 31 */

/* 1: always NPI_SUPPORTED_VERSION. */
NPI_EXPORT uint32_t NPI_CALL npiGetSupportedVer(void);

/* 2: buffer NULL -> NPI_COPYRIGHT_SIZE; size >= 26 -> whole text, NPI_OK;
 * 1 <= size < 26 -> first size-1 characters and a NUL, NPI_SHORTENED;
 * size 0 -> nothing written, NPI_SHORTENED. */
NPI_EXPORT int32_t NPI_CALL npiGetCopyright(char* buffer, uint32_t size);

/* 3: info NULL -> NPI_TRANSITION_COUNT whatever the index; index outside
 * 0..NPI_TRANSITION_COUNT-1 -> NPI_OUT_OF_RANGE, nothing written; else the record, NPI_OK. */
NPI_EXPORT int32_t NPI_CALL npiGetTransitionInfo(int32_t index, TransitionInfo* info);

/* 4: a handle owning copies of both pictures (npiDibSize bytes of each),
 * or 0 for a null picture, an index outside
 * 0..NPI_TRANSITION_COUNT-1, a picture whose size
 * cannot be computed or exceeds 2^31 - 1 bytes (a frame size must be a
 * positive int32), or no memory; the last error says which. */
NPI_EXPORT NpiHandle NPI_CALL npiInitialize(const void* from, const void* to, int32_t index);

/* 5: handle 0, or a value that is no live handle -> NPI_NO_HANDLE with a
 * buffer, 0 without; frame NULL -> the frame size in bytes (a and b
 * unchecked); b > 31 or a >= b -> NPI_OUT_OF_RANGE; else NPI_OK when
 * painted, NPI_FAILED when not. */
NPI_EXPORT int32_t NPI_CALL npiGetFrame(NpiHandle handle, uint32_t a, uint32_t b, void* frame);

/* 6: destroys the handle and its copies (once no other call uses it); 0,
 * a closed handle and a value never issued are ignored. */
NPI_EXPORT void NPI_CALL npiCloseHandle(NpiHandle handle);

/* 7: no transition has settings; returns at once. parent is the host's
 * window handle (HWND), pointer-sized. */
NPI_EXPORT int32_t NPI_CALL npiConfigDialog(uintptr_t parent, uint32_t flags);

/* The native library (libmorvex.so) only: its string table, which a DLL
 * carries as a resource (read there with LoadStringW), by the same ids and
 * in UTF-8: the name at NPI_NAME_STRING_ID + index, the slug at
 * NPI_SLUG_STRING_ID + index, the description at NPI_DESCRIPTION_STRING_ID
 * + index. Returns the string's length in bytes without its NUL, 0 for an
 * id the table does not hold. With a buffer and size > length it writes
 * the string and a NUL; with a smaller size only a NUL (never a cut
 * string); buffer NULL or size 0 writes nothing. A host that finds no
 * such export (another plug-in, a DLL) goes without. */
#if !defined(_WIN32)
NPI_EXPORT int32_t NPI_CALL npiLoadString(uint32_t id, char* buffer, uint32_t size);
#endif

/* Pointer types for hosts that resolve the exports at run time
 * (GetProcAddress, dlsym). */
typedef uint32_t(NPI_CALL* npiGetSupportedVerFn)(void);
typedef int32_t(NPI_CALL* npiGetCopyrightFn)(char*, uint32_t);
typedef int32_t(NPI_CALL* npiGetTransitionInfoFn)(int32_t, TransitionInfo*);
typedef NpiHandle(NPI_CALL* npiInitializeFn)(const void*, const void*, int32_t);
typedef int32_t(NPI_CALL* npiGetFrameFn)(NpiHandle, uint32_t, uint32_t, void*);
typedef void(NPI_CALL* npiCloseHandleFn)(NpiHandle);
typedef int32_t(NPI_CALL* npiConfigDialogFn)(uintptr_t, uint32_t);
typedef int32_t(NPI_CALL* npiLoadStringFn)(uint32_t, char*, uint32_t);

/* NPI_PROC(type, address) turns what GetProcAddress returns into one of the
 * pointer types above, in C and C++, without -Wcast-function-type warnings:
 *
 *   npiGetFrameFn get_frame = NPI_PROC(npiGetFrameFn, GetProcAddress(dll, "npiGetFrame"));
 *
 * The conversion passes through npiAnyProc, void (*)(void), the type
 * compilers accept as converting to and from every function pointer. */
typedef void (*npiAnyProc)(void);
#ifdef __cplusplus
#define NPI_PROC(type, address) reinterpret_cast<type>(reinterpret_cast<npiAnyProc>(address))
#else
#define NPI_PROC(type, address) ((type)(npiAnyProc)(address))
#endif

/* npiDibSize(picture): the bytes of a packed picture, counted from its
 * header as npiInitialize counts them (and as npiGetFrame answers for a
 * frame): allocate exactly this many for a picture you build.
 *
 *     header       biSize; 52 for a 40-byte header with BI_BITFIELDS,
 *                  whose three 32-bit masks follow it
 *   + colour table 4 x biClrUsed; when biClrUsed is 0, 4 x 2^biBitCount
 *                  for 8 bits and fewer (256 entries at 8 bits, 16 at 4,
 *                  2 at 1), none above 8 bits
 *   + rows         |biHeight| x the row length, biBitCount x biWidth bits
 *                  padded to a multiple of 4 bytes; biSizeImage for any
 *                  compression but BI_RGB (0) and BI_BITFIELDS (3)
 *
 * 0 for a picture npiInitialize refuses on its header alone: biSize below
 * 40, a negative biWidth, biHeight -2^31, or more than 2^31 - 1 bytes.
 * picture points to the BITMAPINFOHEADER; its first 40 bytes are read. */
#if defined(__cplusplus)
#define NPI_HELPER static inline
#elif defined(__GNUC__)
#define NPI_HELPER static __inline__
#elif defined(_MSC_VER)
#define NPI_HELPER static __inline
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 199901L
#define NPI_HELPER static inline
#else
#define NPI_HELPER static
#endif

/* The little-endian 32-bit field at byte o. */
#define NPI_FIELD_(p, o) ((p)[o] + (p)[(o) + 1] * 0x100u + (p)[(o) + 2] * 0x10000u + (p)[(o) + 3] * 0x1000000u)

NPI_HELPER uint32_t npiDibSize(const void* picture)
{
#ifdef __cplusplus
    const unsigned char* p = static_cast<const unsigned char*>(picture);
#else
    const unsigned char* p = picture;
#endif
    const uint32_t limit = 0x7FFFFFFFu; /* the largest picture accepted */
    uint32_t header = NPI_FIELD_(p, 0), width = NPI_FIELD_(p, 4), height = NPI_FIELD_(p, 8);
    uint32_t compression = NPI_FIELD_(p, 16), colors = NPI_FIELD_(p, 32);
    uint32_t bits = p[14] + p[15] * 0x100u, one = 1, size, whole, stride;
    if (header < 40 || width > limit || height == limit + 1) return 0;
    if (height > limit) height = 0u - height; /* negative: stored top-down */
    if (compression == 3 && header == 40) header = 52;
    if (colors == 0 && bits <= 8) colors = one << bits;
    if (header > limit || colors > (limit - header) / 4) return 0;
    size = header + 4 * colors;
    if (compression != 0 && compression != 3) {
        whole = NPI_FIELD_(p, 20); /* biSizeImage */
        return whole <= limit - size ? size + whole : 0;
    }
    if (height == 0) return size;
    /* The row length in two parts, so that no step can wrap: 4 bytes per
     * bit of depth for each whole 32 pixels, then the rest padded. */
    whole = width / 32;
    if (bits != 0 && whole > limit / 4 / bits) return 0;
    stride = 4 * bits * whole + (((width % 32) * bits + 31) / 8 & ~3u);
    return stride <= (limit - size) / height ? size + height * stride : 0;
}
#undef NPI_FIELD_

#ifdef __cplusplus
}
#endif

#endif /* MORVEX_NPI_H */
