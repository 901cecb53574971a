#include <gtest/gtest.h>
#include "image/packed_image.h"
TEST(Dummy, Builds) { SUCCEED(); }
