// The engine as Sievra binds it: loaded by path, the five entries by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "perfocr.h"

TEST(Binding, TheFiveEntriesAreFoundByNameAndTheSwitchesWork) {
    void* module = dlopen(PERFOCR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name : {"DECODE_ReadText", "DECODE_SetCaptureModeOn", "DECODE_SetCaptureModeOff",
                             "DECODE_SetFastModeOn", "DECODE_SetFastModeOff"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    using Switch = void (*)();
    using Modes = int32_t (*)();
    auto modes = reinterpret_cast<Modes>(dlsym(module, "DECODE_GetModes"));
    ASSERT_NE(modes, nullptr);
    reinterpret_cast<Switch>(dlsym(module, "DECODE_SetCaptureModeOn"))();
    reinterpret_cast<Switch>(dlsym(module, "DECODE_SetFastModeOn"))();
    EXPECT_EQ(modes(), 3);
    reinterpret_cast<Switch>(dlsym(module, "DECODE_SetCaptureModeOff"))();
    EXPECT_EQ(modes(), 2);
    reinterpret_cast<Switch>(dlsym(module, "DECODE_SetFastModeOff"))();
    EXPECT_EQ(modes(), 0);
    // Internal stages stay hidden.
    EXPECT_EQ(dlsym(module, "_ZN7perfocr10find_holesERKNS_12RegionRasterENS_9HoleLevelE"), nullptr);
    dlclose(module);
}
