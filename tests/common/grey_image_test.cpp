#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/grey_image.h"

namespace {

using GreyPtr = common::GreyImagePtr;

// A deep copy of a record (pixels, sizes, levels and maxval), or nullptr.
// Only these tests copy a grey image, so the copy lives beside them.
common::GreyImage* copy_grey_image(const common::GreyImage* image) {
    if (image == nullptr) return nullptr;
    common::GreyImage* copy = common::new_grey_image(image->levels, image->height, image->width);
    if (copy == nullptr) return nullptr;
    std::memcpy(copy->pixels, image->pixels, static_cast<std::size_t>(image->height) * image->width);
    copy->maxval = image->maxval;
    return copy;
}

TEST(GreyImage, NewHasTheSizeAndLevels) {
    for (int levels : {2, 16, 256}) {
        GreyPtr image(common::new_grey_image(levels, 3, 5));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->height, 3);
        EXPECT_EQ(image->width, 5);
        EXPECT_EQ(image->levels, levels);
        EXPECT_EQ(image->maxval, levels - 1);
        std::memset(image->pixels, 1, 15);  // the whole block is writable
    }
}

TEST(GreyImage, CopyIsDeep) {
    GreyPtr image(common::new_grey_image(256, 2, 3));
    for (int i = 0; i < 6; ++i) image->pixels[i] = static_cast<std::uint8_t>(i * 40);
    GreyPtr copy(copy_grey_image(image.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->pixels, image->pixels);
    EXPECT_EQ(std::memcmp(copy->pixels, image->pixels, 6), 0);
    EXPECT_EQ(copy->height, 2);
    EXPECT_EQ(copy->width, 3);
    EXPECT_EQ(copy->levels, 256);
    EXPECT_EQ(copy->maxval, 255);
    image->pixels[0] = 99;
    EXPECT_EQ(copy->pixels[0], 0);
}

TEST(GreyImage, ImpossibleSizesGiveNone) {
    EXPECT_EQ(common::new_grey_image(256, 0, 5), nullptr);
    EXPECT_EQ(common::new_grey_image(256, 5, -1), nullptr);
    EXPECT_EQ(common::new_grey_image(256, 70000, 70000), nullptr);
    EXPECT_EQ(copy_grey_image(nullptr), nullptr);
    common::free_grey_image(nullptr);
}

}  // namespace
