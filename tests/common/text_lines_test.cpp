/*
 * Checks how a block of NUL-ended lines is split into strings, where an empty line ends the block.
 */
#include "common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextLines, LinesUpToTheEmptyLine) {
    struct Case {
        std::string block;  // the bytes handed out, NULs included
        std::vector<std::string> lines;
    };
    // The lengths are spelled out because a string built from a bare literal would stop at its
    // first NUL.
    const Case cases[] = {
        {std::string("\0", 1), {}},
        {std::string("A\0BC\0\0", 6), {"A", "BC"}},
        {std::string("A\0\0NOT READ\0\0", 13), {"A"}},
        {std::string("'''\0\0", 5), {"'''"}},
    };
    for (const Case& c : cases) EXPECT_EQ(common::lines_of(c.block.data()), c.lines) << c.block.size();
}

TEST(TextLines, NullBlockHasNoLinesAndAnUnendedBlockStopsAtTheLimit) {
    EXPECT_TRUE(common::lines_of(nullptr).empty());
    std::string block;
    // Ten lines beyond the limit come before the empty line, so the limit must do the stopping.
    for (std::size_t i = 0; i < common::kMaxTextLines + 10; ++i) block += std::string("L\0", 2);
    block += '\0';
    EXPECT_EQ(common::lines_of(block.data()).size(), common::kMaxTextLines);
}

}  // namespace
