/*
 * Checks that a clone owns its pixels, so disposing the source leaves it intact, and that cloning
 * a disposed bitmap gives another disposed one.
 */
#include <gtest/gtest.h>

#include "framework/native/Bitmap.h"

namespace tulvane {
namespace {

TEST(Bitmap, CloneCopiesPixelsAndADisposedOneStaysDisposed) {
    Bitmap image(1, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    const auto copy = image.clone();
    EXPECT_EQ(copy->width(), 1);
    EXPECT_EQ(copy->height(), 2);
    EXPECT_FALSE(copy->disposed());
    image.dispose();
    EXPECT_EQ(copy->pixels().size(), 8u) << "the copy keeps its own pixels";

    const auto ofDisposed = image.clone();
    EXPECT_TRUE(ofDisposed->disposed());
}

}  // namespace
}  // namespace tulvane
