// Why a call refused: each refusal of npiInitialize, npiGetFrame and
// npiGetTransitionInfo records its cause where the host looks for one, the
// thread's last error on Windows (SetLastError) and errno elsewhere; a
// call that succeeds leaves both as it found them. The answers themselves
// do not change.
//
//   cause                  Windows                        elsewhere
//   kBadArgument           ERROR_INVALID_PARAMETER (87)   EINVAL
//   kUnsupportedPicture    ERROR_NOT_SUPPORTED (50)       ENOTSUP
//   kPictureTooLarge       ERROR_ARITHMETIC_OVERFLOW (534) EOVERFLOW
//   kNoMemory              ERROR_NOT_ENOUGH_MEMORY (8)    ENOMEM
//   kNoHandle              ERROR_INVALID_HANDLE (6)       EBADF
#ifndef MORVEX_PLUGIN_REFUSAL_H
#define MORVEX_PLUGIN_REFUSAL_H

namespace morvex {

enum class Refusal {
    kBadArgument,         // a null picture, an index or frame numbers out of range
    kUnsupportedPicture,  // a header whose size cannot be computed, or a picture no transition can draw
    kPictureTooLarge,     // a picture of more than 2^31 - 1 bytes
    kNoMemory,            // the copies or their handle could not be allocated
    kNoHandle,            // a value that is no live handle
};

void RecordRefusal(Refusal cause);

// Records the cause and gives back the answer, for `return Refuse(...)`.
template <typename Answer>
Answer Refuse(Refusal cause, Answer answer)
{
    RecordRefusal(cause);
    return answer;
}

}  // namespace morvex

#endif
