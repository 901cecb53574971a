/*
 * Stores the refusal's cause as the calling thread's last error, which later API calls may
 * overwrite.
 */
#include <windows.h>

#include "plugin/refusal.h"

namespace morvex {

void RecordRefusal(Refusal cause)
{
    // Stands for any cause value the switch does not list.
    DWORD code = ERROR_INVALID_PARAMETER;
    switch (cause) {
    case Refusal::kBadArgument: code = ERROR_INVALID_PARAMETER; break;
    case Refusal::kUnsupportedPicture: code = ERROR_NOT_SUPPORTED; break;
    case Refusal::kPictureTooLarge: code = ERROR_ARITHMETIC_OVERFLOW; break;
    case Refusal::kNoMemory: code = ERROR_NOT_ENOUGH_MEMORY; break;
    case Refusal::kNoHandle: code = ERROR_INVALID_HANDLE; break;
    }
    SetLastError(code);
}

}  // namespace morvex
