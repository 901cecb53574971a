/* A Windows host without a C runtime, linked to morvex.dll through its
 * import library as Visual Studio links (lld-link with its defaults: on
 * 32-bit x86 SafeSEH on, which refuses import libraries of object code
 * without the SafeSEH mark). It reads reference-frames.txt from standard
 * input, paints every frame it lists and prints
 * "N frames checked, M differ" and a line for each frame that differs.
 * The kernel's few calls are declared here; memory is static.
 *
 * usage: consumer < reference-frames.txt */
#include "morvex/npi.h"
#include "support/reference_pictures.h"

#define STD_INPUT ((unsigned long)-10)
#define STD_OUTPUT ((unsigned long)-11)
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall ReadFile(void* file, void* buffer, unsigned long size, unsigned long* read,
                                              void* overlapped);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* buffer, unsigned long size,
                                               unsigned long* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

static char input[1 << 18];
static unsigned char pictures[2][2][REFERENCE_PICTURE_SIZE]; /* bottom-up, top-down; from, to */
static unsigned char frame[REFERENCE_PICTURE_SIZE];

static void Write(const char* text)
{
    unsigned long length = 0, written;
    while (text[length] != '\0') ++length;
    WriteFile(GetStdHandle(STD_OUTPUT), text, length, &written, 0);
}

static void WriteNumber(uint32_t value, uint32_t base, int digits)
{
    char text[12];
    int at = 11;
    text[at] = '\0';
    do {
        text[--at] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0 || 11 - at < digits);
    Write(text + at);
}

/* Reads a number in the base at *cursor, stopping at the first character
 * that is not a digit of it; 0 when there is none. */
static int ReadNumber(const char** cursor, uint32_t base, uint32_t* value)
{
    const char* p = *cursor;
    int count = 0;
    *value = 0;
    while (*p == ' ') ++p;
    for (;; ++p, ++count) {
        uint32_t digit;
        if (*p >= '0' && *p <= '9') digit = (uint32_t)(*p - '0');
        else if (base == 16 && *p >= 'a' && *p <= 'f') digit = (uint32_t)(*p - 'a' + 10);
        else break;
        *value = *value * base + digit;
    }
    *cursor = p;
    return count > 0;
}

static int StartsWith(const char* text, const char* word)
{
    while (*word != '\0')
        if (*text++ != *word++) return 0;
    return 1;
}

void mainCRTStartup(void)
{
    unsigned long length = 0, read;
    uint32_t checked = 0, wrong = 0;
    const char* line;
    int storage, which;
    while (length < sizeof input - 1 && ReadFile(GetStdHandle(STD_INPUT), input + length, sizeof input - 1 - length,
                                                 &read, 0) &&
           read > 0)
        length += read;
    input[length] = '\0';
    for (storage = 0; storage < 2; ++storage)
        for (which = 0; which < 2; ++which) MakeReferencePicture(pictures[storage][which], which, storage);

    for (line = input; *line != '\0';) {
        uint32_t index, a, b, want, got;
        const char* next = line;
        int top_down;
        NpiHandle handle;
        int32_t result = NPI_FAILED;
        while (*next != '\0' && *next != '\n') ++next;
        if (*line != '#' && *line != '\n') {
            const char* p = line;
            if (!ReadNumber(&p, 10, &index) || !ReadNumber(&p, 10, &a) || !ReadNumber(&p, 10, &b) ||
                !ReadNumber(&p, 16, &want)) {
                Write("not a reference line\n");
                ExitProcess(2);
            }
            top_down = StartsWith(p, " top-down");
            handle = npiInitialize(pictures[top_down][REFERENCE_FROM], pictures[top_down][REFERENCE_TO], (int32_t)index);
            if (handle != 0 && npiGetFrame(handle, 0, 0, 0) == REFERENCE_PICTURE_SIZE) {
                for (got = 0; got < REFERENCE_PICTURE_SIZE; ++got) frame[got] = 0;
                result = npiGetFrame(handle, a, b, frame);
            }
            npiCloseHandle(handle);
            got = ReferenceCrc32(frame, REFERENCE_PICTURE_SIZE);
            ++checked;
            if (result != NPI_OK || got != want) {
                ++wrong;
                Write("transition ");
                WriteNumber(index, 10, 1);
                Write(", frame ");
                WriteNumber(a, 10, 1);
                Write(" of ");
                WriteNumber(b, 10, 1);
                Write(top_down ? " top-down" : "");
                Write(": CRC-32 ");
                WriteNumber(got, 16, 8);
                Write(", expected ");
                WriteNumber(want, 16, 8);
                Write("\n");
            }
        }
        line = *next == '\n' ? next + 1 : next;
    }
    WriteNumber(checked, 10, 1);
    Write(" frames checked, ");
    WriteNumber(wrong, 10, 1);
    Write(" differ\n");
    ExitProcess(checked > 0 && wrong == 0 ? 0 : 1);
}
