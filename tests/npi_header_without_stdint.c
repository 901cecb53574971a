/* The host header with its own integer types, as a compiler without
 * <stdint.h> sees it. Each check fails to compile when it does not hold. */
#include "morvex/npi.h"

typedef char npi_uint8_is_one_byte[sizeof(uint8_t) == 1 ? 1 : -1];
typedef char npi_int32_is_four_bytes[sizeof(int32_t) == 4 ? 1 : -1];
typedef char npi_uint32_is_four_bytes[sizeof(uint32_t) == 4 ? 1 : -1];
typedef char npi_uintptr_holds_a_pointer[sizeof(uintptr_t) == sizeof(void*) ? 1 : -1];
typedef char npi_int32_is_signed[(int32_t)-1 < 0 ? 1 : -1];
typedef char npi_record_is_31_bytes[sizeof(TransitionInfo) == 31 ? 1 : -1];
