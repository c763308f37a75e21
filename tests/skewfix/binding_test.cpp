// The library as Sievra binds it: loaded by path, entries found by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

#include "skewfix.h"

TEST(Binding, BothEntriesAreFoundByName) {
    void* module = dlopen(SKEWFIX_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto straighten = reinterpret_cast<skewfix_straighten_fn>(dlsym(module, SKEWFIX_STRAIGHTEN_NAME));
    auto release = reinterpret_cast<skewfix_release_fn>(dlsym(module, SKEWFIX_RELEASE_NAME));
    ASSERT_NE(straighten, nullptr);
    ASSERT_NE(release, nullptr);
    std::vector<std::uint8_t> rows(8 * 5, 77);  // width 5: rows of 8 bytes
    SkewParams params{};
    params.bit_count = 8;
    std::uint8_t* out = straighten(rows.data(), 5, 5, 0, &params);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(params.width, 5);
    EXPECT_EQ(out[0], 77);
    release(out);
    // Internal stages are not exported.
    EXPECT_EQ(dlsym(module, "_ZN7skewfix13estimate_skewERKN6common8GreyViewEd"), nullptr);
    dlclose(module);
}
