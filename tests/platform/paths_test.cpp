#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/heap.h"
#include "platform/modules.h"
#include "platform/pages.h"
#include "platform/paths.h"

namespace {

void function_in_this_program() {}

TEST(Paths, HostExecutableIsThisTestProgram) {
    const auto path = platform::host_executable_path();
    ASSERT_TRUE(path);
    EXPECT_EQ(std::filesystem::path(*path).filename(), "test_platform");
    const auto folder = platform::host_executable_folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->back(), '/');
    EXPECT_EQ(*folder + "test_platform", *path);
}

TEST(Paths, ModuleFolderOfAFunctionInTheProgramIsItsFolder) {
    const auto folder = platform::module_folder(reinterpret_cast<const void*>(&function_in_this_program));
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, *platform::host_executable_folder());
    EXPECT_FALSE(platform::module_folder(nullptr));
}

TEST(Paths, FileAttributesTellFolderFileAndMissing) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto file = dir / ("scantk_attr_" + std::to_string(::getpid()));
    std::ofstream(file) << "x";
    EXPECT_EQ(platform::file_attributes(dir.string()), platform::kAttributeDirectory);
    EXPECT_EQ(platform::file_attributes(file.string()), platform::kAttributeNormal);
    std::filesystem::remove(file);
    EXPECT_EQ(platform::file_attributes(file.string()), platform::kInvalidFileAttributes);
    EXPECT_EQ(platform::file_attributes(""), platform::kInvalidFileAttributes);
}

TEST(Modules, FindsAnExportOfALoadedLibrary) {
    void* module = platform::load_module(SCANTK_LOADABLE_LIBRARY);
    ASSERT_NE(module, nullptr);
    void* entry = platform::find_procedure(module, "SV_GetLibraryVersion");
    ASSERT_NE(entry, nullptr);
    using Version = const char* (*)();
    EXPECT_NE(reinterpret_cast<Version>(entry)(), nullptr);
    // The library's own folder, as a library finds its helpers beside itself.
    const auto folder = platform::module_folder(entry);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, std::filesystem::path(SCANTK_LOADABLE_LIBRARY).parent_path().string() + "/");
    EXPECT_EQ(platform::find_procedure(module, "NoSuchEntry"), nullptr);
    EXPECT_EQ(platform::find_procedure(module, nullptr), nullptr);
    EXPECT_EQ(platform::find_procedure(nullptr, "SV_GetLibraryVersion"), nullptr);
    platform::free_module(module);
}

TEST(Modules, MissingLibraryGivesNull) {
    EXPECT_EQ(platform::load_module("/nonexistent/libnothing.so"), nullptr);
    EXPECT_EQ(platform::load_module(nullptr), nullptr);
    platform::free_module(nullptr);
}

TEST(Heap, BlocksAreZeroedAndFreeable) {
    auto* p = static_cast<unsigned char*>(platform::global_alloc(4096));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0);
    EXPECT_TRUE(platform::global_free(p));
    EXPECT_FALSE(platform::global_free(nullptr));
    // A caller may release a block with plain free().
    std::free(platform::global_alloc(0));
}

// Page blocks come back zero every time, also after a block of the same
// size was written and given back.
TEST(Pages, BlocksAreZeroedEachTime) {
    const std::size_t bytes = 3 * 1024 * 1024 + 5;
    for (int round = 0; round < 2; ++round) {
        auto* p = static_cast<unsigned char*>(platform::alloc_zeroed_pages(bytes));
        ASSERT_NE(p, nullptr);
        for (std::size_t i = 0; i < bytes; i += 4093) ASSERT_EQ(p[i], 0) << i;
        ASSERT_EQ(p[bytes - 1], 0);
        std::memset(p, 0xAB, bytes);
        platform::free_pages(p, bytes);
    }
    for (const std::size_t size : {bytes, std::size_t{9} << 20, std::size_t{0}}) {
        auto* w = static_cast<unsigned char*>(platform::alloc_working_pages(size));
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w[0], 0);
        if (size > 0) {
            ASSERT_EQ(w[size - 1], 0);
            std::memset(w, 0x5A, size);
        }
        platform::free_pages(w, size);
    }
    platform::free_pages(nullptr, 16);
    void* one = platform::alloc_zeroed_pages(0);
    ASSERT_NE(one, nullptr);
    platform::free_pages(one, 0);
}

}  // namespace
