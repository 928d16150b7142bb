// Sizes of the pictures, and the fixed cells of the farewell screen and of
// the saved file's footer.
#include "cells.h"
#include "screens.h"

#include <gtest/gtest.h>

namespace form_art {
namespace {

TEST(PictureSizes, AsTheProgramDrawsThem) {
    EXPECT_EQ(sizeof GEN, 2560u);
    EXPECT_EQ(sizeof HQ_DIST, 2080u);
    EXPECT_EQ(sizeof COURIER, 1120u);
    EXPECT_EQ(sizeof COMPOSE, 1120u);
    EXPECT_EQ(sizeof ARTIST, 1120u);
    EXPECT_EQ(sizeof CODER, 1120u);
    EXPECT_EQ(sizeof SAVE_IT, 46u);
}

} // namespace
} // namespace form_art
