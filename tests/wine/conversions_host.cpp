// The 32-bit build's integer/double conversions, composed without the x87
// unit, checked under wine against the values the x86-64 instructions give.
//
//   conversions_host.exe
#include <cstdio>

#include "support/conversion_cases.h"

int main()
{
    const std::vector<std::string> wrong = morvex_test::WrongConversions();
    for (const std::string& line : wrong) std::printf("FAILED: %s\n", line.c_str());
    std::printf("conversions_host: %zu wrong conversions\n", wrong.size());
    return wrong.empty() ? 0 : 1;
}
