// image_store_test.cpp -- picture handles: below -1, never given twice, released once.
#include "pictures/image_store.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Numbers come from a counter that only goes down: -2, -3, then -4 although -2 is free again. An
// old handle therefore cannot come to mean a newer picture.
TEST(ImageStoreTest, HandlesCountDownFromMinusTwoAndAreNeverReused)
{
    ImageStore store;
    const ImageHandle first = store.add(Image(2, 2, 1));
    const ImageHandle second = store.add(Image(3, 3, 2));
    EXPECT_EQ(first, -2);
    EXPECT_EQ(second, -3);
    ASSERT_TRUE(store.release(first));
    EXPECT_EQ(store.add(Image(1, 1)), -4) << "a freed handle is not given again";
    ASSERT_NE(store.find(second), nullptr);
    EXPECT_EQ(store.find(second)->width, 3);
    EXPECT_EQ(store.find(second)->pixels[0], 2u);
    EXPECT_EQ(store.size(), 2u);
}

// Finding a handle that is not live gives null and releasing it gives false, with no other effect.
TEST(ImageStoreTest, OnlyLiveHandlesAreFoundOrReleased)
{
    ImageStore store;
    const ImageHandle handle = store.add(Image(1, 1));
    // The first handle is -2, so -3 and handle - 1 are the number that would be given next.
    const ImageHandle notLive[] = {invalidHandle, 0, 1, -3, handle - 1};
    for (ImageHandle h : notLive) {
        SCOPED_TRACE(h);
        EXPECT_EQ(store.find(h), nullptr);
        EXPECT_FALSE(store.release(h));
    }
    EXPECT_TRUE(store.release(handle));
    EXPECT_FALSE(store.release(handle)) << "releasing twice fails";
    EXPECT_EQ(store.find(handle), nullptr);
    // The cast picks the const overload of find, which must agree with the other one.
    EXPECT_EQ(static_cast<const ImageStore&>(store).find(handle), nullptr);
    EXPECT_EQ(store.size(), 0u);
}

} // namespace
} // namespace platform
