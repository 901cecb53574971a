/*
 * Maps each refusal cause to one errno code for the calling thread.
 */
#include <cerrno>

#include "plugin/refusal.h"

namespace morvex {

void RecordRefusal(Refusal cause)
{
    // A value outside the enumeration still reports a bad argument.
    int code = EINVAL;
    switch (cause) {
    case Refusal::kBadArgument: code = EINVAL; break;
    case Refusal::kUnsupportedPicture: code = ENOTSUP; break;
    case Refusal::kPictureTooLarge: code = EOVERFLOW; break;
    case Refusal::kNoMemory: code = ENOMEM; break;
    case Refusal::kNoHandle: code = EBADF; break;
    }
    errno = code;
}

}  // namespace morvex
