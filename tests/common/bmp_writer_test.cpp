// The .bmp writer: file header, sizes from width and depth, failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/dib.h"

namespace {

using common::DibPtr;

std::string temp_file(const char* name) {
    return (std::filesystem::temp_directory_path() / ("scantk_" + std::to_string(::getpid()) + "_" + name)).string();
}

std::vector<std::uint8_t> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

struct FileCase {
    int depth, width, height;
    std::uint32_t file_bytes, pixel_offset;
};

TEST(WriteBmpFile, FileSizeAndPixelOffsetFollowWidthAndDepth) {
    // clang-format off
    const FileCase cases[] = {
        {8, 3, 2, 8 + 1024 + 54, 1078},
        {1, 33, 3, 24 + 8 + 54, 62},
        {4, 9, 2, 16 + 64 + 54, 118},
        {24, 1, 5, 20 + 54, 54},
        {32, 3, 2, 24 + 54, 54},
    };
    // clang-format on
    const std::string path = temp_file("writer.bmp");
    for (const auto& c : cases) {
        DibPtr dib(common::new_dib(c.width, c.height, c.depth, 7874, 7874));
        dib->biSizeImage = 12345;  // sizes come from width and depth, not this field
        common::pixel_rows(dib.get())[0] = 0x5A;
        ASSERT_TRUE(common::write_bmp_file(path.c_str(), dib.get()));
        const auto bytes = read_all(path);
        ASSERT_EQ(bytes.size(), c.file_bytes) << c.depth;
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(le32(bytes, 2), c.file_bytes);
        EXPECT_EQ(le32(bytes, 6), 0u);  // the two reserved 16-bit fields
        EXPECT_EQ(le32(bytes, 10), c.pixel_offset);
        EXPECT_EQ(std::memcmp(bytes.data() + 14, dib.get(), bytes.size() - 14), 0);
        EXPECT_EQ(bytes[c.pixel_offset], 0x5A);
    }
    std::filesystem::remove(path);
}

TEST(WriteBmpFile, UnsupportedDepthWritesNothing) {
    const std::string path = temp_file("nothing.bmp");
    std::filesystem::remove(path);
    DibPtr dib(common::new_dib(3, 2, 8, 0, 0));
    dib->biBitCount = 16;
    EXPECT_FALSE(common::write_bmp_file(path.c_str(), dib.get()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(common::write_bmp_file(path.c_str(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WriteBmpFile, UnopenablePathReportsFailure) {
    DibPtr dib(common::new_dib(3, 2, 8, 0, 0));
    EXPECT_FALSE(common::write_bmp_file("/nonexistent/folder/x.bmp", dib.get()));
    EXPECT_FALSE(common::write_bmp_file(nullptr, dib.get()));
}

}  // namespace
