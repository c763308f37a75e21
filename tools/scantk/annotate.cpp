#include "annotate.h"

#include <algorithm>
#include <vector>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "output_file.h"
#include "output_plan.h"

namespace scantk_cli {

namespace {

// Printable ASCII only, at most 60 characters: payloads hold line breaks
// and bytes a font does not have.
std::string printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (out.size() >= 60) return out + "...";
        out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
    }
    return out;
}

cv::Scalar colour(Mark::Kind kind) {
    switch (kind) {
        case Mark::found: return {0, 170, 0};
        case Mark::failed: return {0, 0, 230};
        case Mark::region: break;
    }
    return {230, 120, 0};
}

// Colour pages keep their colours; 1-, 4- and 8-bit pages are drawn in the
// greys of the full 8-bit scale, as the kit's colour tables give them.
cv::Mat page_picture(const BITMAPINFOHEADER* page) {
    const int w = page->biWidth, h = page->biHeight, depth = page->biBitCount;
    cv::Mat out(h, w, CV_8UC3);
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, w));
    const std::uint8_t* rows = common::pixel_rows(page);
    std::vector<std::uint8_t> grey(depth < 24 ? static_cast<std::size_t>(w) : 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* in = rows + static_cast<std::size_t>(h - 1 - y) * stride;
        auto* o = out.ptr<cv::Vec3b>(y);
        if (depth >= 24) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = in + static_cast<std::size_t>(x) * static_cast<std::size_t>(depth / 8);
                o[x] = {p[0], p[1], p[2]};
            }
            continue;
        }
        common::grey_row(depth, in, w, common::kGrey8Step17, grey.data());
        for (int x = 0; x < w; ++x) o[x] = {grey[x], grey[x], grey[x]};
    }
    return out;
}

}  // namespace

int plan_annotations(const char* command, Shared& shared) {
    if (shared.annotate.empty()) return -1;
    std::vector<std::size_t> firsts;
    for (std::size_t i = 0; i < shared.inputs.size(); i += shared.inputs_per_record) firsts.push_back(i);
    const std::vector<std::string> paths = firsts.size() <= 1
                                               ? std::vector<std::string>(firsts.size(), shared.annotate)
                                               : outputs_below(shared.annotate, shared.inputs, firsts, ".png");
    if (const std::string error = check_outputs(shared.inputs, firsts, paths, shared.force); !error.empty())
        return usage_error(command, error);
    for (std::size_t k = 0; k < firsts.size(); ++k) shared.inputs[firsts[k]].annotation = paths[k];
    return -1;
}

std::string write_annotation(const BITMAPINFOHEADER* page, const std::vector<Mark>& marks, const std::string& heading,
                             const std::string& path, bool replace, bool make_folders) {
    if (page == nullptr || !common::dib_block_bytes(page->biBitCount, page->biWidth, page->biHeight))
        return "no page to draw on";
    try {
        cv::Mat picture = page_picture(page);
        const int h = picture.rows;
        const double scale = std::max(0.5, std::min(picture.cols, picture.rows) / 900.0);
        const int thick = std::max(2, static_cast<int>(scale * 2));
        for (const Mark& m : marks) {
            const cv::Rect box(m.box.x, h - m.box.y - m.box.height, m.box.width, m.box.height);
            cv::rectangle(picture, box, colour(m.kind), thick);
            int baseline = 0;
            const std::string label = printable(m.label);
            const cv::Size size = cv::getTextSize(label, cv::FONT_HERSHEY_SIMPLEX, scale, thick / 2 + 1, &baseline);
            const int above = box.y - thick - 2;
            const cv::Point at(std::max(0, box.x),
                               above - size.height > 0 ? above : box.y + box.height + size.height + 4);
            cv::putText(picture, label, at, cv::FONT_HERSHEY_SIMPLEX, scale, colour(m.kind), thick / 2 + 1);
        }
        // The heading on a white band, readable on any page.
        const std::string title = printable(heading);
        int baseline = 0;
        const cv::Size size = cv::getTextSize(title, cv::FONT_HERSHEY_SIMPLEX, scale, thick / 2 + 1, &baseline);
        cv::rectangle(picture, cv::Rect(0, 0, std::min(picture.cols, size.width + 16), size.height + baseline + 12),
                      {255, 255, 255}, cv::FILLED);
        cv::putText(picture, title, cv::Point(8, size.height + 6), cv::FONT_HERSHEY_SIMPLEX, scale, {40, 40, 40},
                    thick / 2 + 1);
        std::vector<std::uint8_t> png;
        if (!cv::imencode(".png", picture, png)) return "cannot encode the picture";
        if (const std::string error = write_file_whole(path, png.data(), png.size(), replace, make_folders);
            !error.empty())
            return "cannot write " + path + ": " + error;
        return {};
    } catch (const cv::Exception& e) {
        return std::string("cannot draw the picture: ") + e.what();
    }
}

void annotate(const Shared& shared, const Input& input, const BITMAPINFOHEADER* page, const std::vector<Mark>& marks,
              Record& record) {
    if (shared.annotate.empty()) return;
    const std::string& path = input.annotation;
    const bool below_folder = shared.inputs.size() > shared.inputs_per_record;
    if (const std::string error = write_annotation(page, marks, record.message, path, shared.force, below_folder);
        !error.empty()) {
        record.outcome = Outcome::error;
        record.message += "; the picture was not written: " + error;
        return;
    }
    record.notes.push_back("picture written to " + path);
}

}  // namespace scantk_cli
