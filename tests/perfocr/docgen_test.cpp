// The card generator tool: files of the asked depth and resolution, the
// region it prints, and refusal of bad options.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "imageio/image_file.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string output;
};

ToolRun run_docgen(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string("\"") + DOCGEN_PATH + "\" " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) run.output += buffer;
    run.status = pclose(pipe);
    return run;
}

std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("docgen_test_" + std::to_string(getpid()) + "_" + name)).string();
}

TEST(Docgen, WritesThePairInTheAskedForm) {
    struct Case {
        const char* options;
        const char* extension;
        int depth;
        int ppm;
    };
    // clang-format off
    const Case cases[] = {
        {"--dpi 200 --depth 4 --skew 3 --back-skew -3", "bmp", 4, 7874},
        {"--dpi 300 --depth 24 --forgery dots --seed 9 --room 20", "bmp", 24, 11811},
        {"--dpi 300 --text AB1_CD2 --no-pattern --blur 0.5", "png", 8, 11811},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string front = scratch(std::string("front.") + c.extension);
        const std::string back = scratch(std::string("back.") + c.extension);
        const ToolRun run = run_docgen(front + " " + back + " " + c.options);
        ASSERT_EQ(run.status, 0);
        float region[4];
        ASSERT_EQ(std::sscanf(run.output.c_str(), "region %f,%f,%f,%f", &region[0], &region[1], &region[2], &region[3]),
                  4);
        EXPECT_GT(region[2], 5);
        EXPECT_GT(region[3], 5);
        for (const std::string& path : {front, back}) {
            const imageio::LoadedImage image = imageio::load_image(path);
            ASSERT_TRUE(image) << image.error;
            EXPECT_EQ(image.dib->biBitCount, c.depth);
            EXPECT_EQ(image.dib->biXPelsPerMeter, c.ppm);
            std::filesystem::remove(path);
        }
    }
}

TEST(Docgen, RefusesBadOptions) {
    const std::string front = scratch("bad_front.bmp"), back = scratch("bad_back.bmp");
    for (const char* options : {"", "--dpi 150", "--depth 1", "--skew 40", "--forgery paint", "--seed", "--noise x",
                                "--room -1", "--blur 9", "--unknown 1"}) {
        SCOPED_TRACE(options);
        const std::string args = *options ? front + " " + back + " " + options : front;
        EXPECT_NE(run_docgen(args).status, 0);
        EXPECT_FALSE(std::filesystem::exists(front));
    }
    const std::string nowhere = scratch("missing_folder") + "/front.bmp";
    EXPECT_NE(run_docgen(nowhere + " " + back).status, 0);
}

}  // namespace
