/* A host linked to morvex.dll through an import library instead of
 * loading it: every export called by the name the header declares, as a
 * host built with MinGW (libmorvex.dll.a) or Visual Studio (morvex.lib)
 * calls it. Windows loads the DLL from the program's folder.
 *
 * usage: linked_host */
#include <stdio.h>
#include <string.h>

#include "morvex/npi.h"

int main(void)
{
    /* A 2 x 2 bottom-up 24-bit picture: header, then two rows of 8 bytes. */
    unsigned char picture[40 + 16];
    unsigned char frame[sizeof picture];
    char copyright[NPI_COPYRIGHT_SIZE];
    TransitionInfo info;
    NpiHandle handle;
    int failures = 0;

    memset(picture, 0x80, sizeof picture);
    memset(picture, 0, 40);
    picture[0] = 40;
    picture[4] = 2;
    picture[8] = 2;
    picture[12] = 1;
    picture[14] = 24;

    if (npiGetSupportedVer() != NPI_SUPPORTED_VERSION) ++failures;
    if (npiGetCopyright(copyright, sizeof copyright) != NPI_OK || strcmp(copyright, "Copyright (C) 2026 Morvex") != 0)
        ++failures;
    if (npiGetTransitionInfo(0, NULL) != NPI_TRANSITION_COUNT) ++failures;
    if (npiGetTransitionInfo(4, &info) != NPI_OK || info.max_frames != NPI_MAX_FRAMES) ++failures;
    if (npiConfigDialog(0, 0) != 0) ++failures;
    handle = npiInitialize(picture, picture, 4);
    if (handle == 0) {
        ++failures;
    } else {
        if (npiGetFrame(handle, 0, 0, NULL) != (int32_t)npiDibSize(picture)) ++failures;
        if (npiGetFrame(handle, 3, 7, frame) != NPI_OK || memcmp(frame, picture, 40) != 0) ++failures;
        npiCloseHandle(handle);
        if (npiGetFrame(handle, 3, 7, frame) != NPI_NO_HANDLE) ++failures;
    }
    printf("linked_host: %d failures\n", failures);
    return failures == 0 ? 0 : 1;
}
