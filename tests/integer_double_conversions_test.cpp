// The frame arithmetic's integer/double conversions give the x86-64
// instructions' values (the 32-bit build checks its own under wine).
#include <gtest/gtest.h>

#include "support/conversion_cases.h"

namespace {

TEST(IntegerDoubleConversions, GiveTheValuesOfTheSse2Instructions)
{
    for (const std::string& wrong : morvex_test::WrongConversions()) ADD_FAILURE() << wrong;
}

}  // namespace
