// scantk mrz as a user runs it: a scanned specimen card gives its lines,
// its labelled fields and its JSON record with exit code 0; a page without
// a zone exits 1 with the reason.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "common/dib.h"
#include "fixtures/documents.h"
#include "fixtures/zone_page.h"
#include "mrz.h"

namespace {

struct ToolRun {
    int exit_code = -1;
    std::string out;
};

ToolRun scantk(const std::string& arguments) {
    ToolRun run;
    FILE* p = popen((std::string(SCANTK_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
    if (p == nullptr) return run;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) run.out.append(buffer, n);
    const int status = pclose(p);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class Page {
public:
    Page(const char* name, const fixtures::GreyPage& grey)
        : path_(
              (std::filesystem::temp_directory_path() / ("scantk_mrz_" + std::to_string(::getpid()) + name)).string()) {
        EXPECT_TRUE(common::write_bmp_file(path_.c_str(), fixtures::to_dib(grey, 8).get()));
    }
    ~Page() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

TEST(Tool, ReadsASpecimenCard) {
    const mrz_fixtures::ZonePrinter printer(SCANTK_OCRB_FONT);
    mrz_fixtures::PageStyle style;
    style.blur_px = 0.8;
    style.quarter_turns = 1;
    const Page card(".bmp", printer.page(mrz_fixtures::specimen(MRZ_TD1), style));
    const auto lines = mrz_fixtures::compose_zone(mrz_fixtures::specimen(MRZ_TD1));

    const ToolRun text = scantk("mrz " + card.path());
    EXPECT_EQ(text.exit_code, 0) << text.out;
    EXPECT_EQ(text.out, lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");

    const ToolRun table = scantk("mrz --fields " + card.path());
    EXPECT_EQ(table.exit_code, 0);
    EXPECT_NE(table.out.find("Date of birth           1974-08-12\n"), std::string::npos) << table.out;
    EXPECT_NE(table.out.find("Check composite         passed"), std::string::npos) << table.out;

    const ToolRun json = scantk("mrz --json " + card.path());
    EXPECT_EQ(json.exit_code, 0);
    for (const std::string& key :
         {std::string("\"format\": \"TD1\""), std::string("\"valid\": true"),
          "\"lines\": [\"" + lines[0] + "\", \"" + lines[1] + "\", \"" + lines[2] + "\"]",
          std::string("\"document_number\": \"D23145890\""), std::string("\"region\": {\"x\": ")})
        EXPECT_NE(json.out.find(key), std::string::npos) << key << "\n" << json.out;
}

TEST(Tool, PageWithoutAZone) {
    const Page blank("_blank.bmp", fixtures::blank_page(fixtures::PageSize::Card, 300));
    const ToolRun run = scantk("mrz " + blank.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.out.find("no machine-readable zone found (-1)"), std::string::npos) << run.out;
}

}  // namespace
