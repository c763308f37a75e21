#include "page.h"

#include <algorithm>

#include "common/dib.h"
#include "common/resolution.h"

namespace scantk_cli {

namespace {

std::string load_message(const imageio::LoadedImage& loaded) {
    using imageio::LoadStatus;
    std::string m = loaded.error;
    switch (loaded.status) {
        case LoadStatus::too_many_pixels: return m + "; raise --max-pixels to read it";
        case LoadStatus::damaged: return m + ": the file is damaged or truncated";
        default: return m;
    }
}

// What an orientation tag's value (2 to 8) does to the stored pixels.
std::string orientation_words(int orientation) {
    switch (orientation) {
        case 2: return "mirrored left to right";
        case 3: return "turned 180 degrees";
        case 4: return "mirrored top to bottom";
        case 5: return "mirrored along the diagonal";
        case 6: return "turned 90 degrees clockwise";
        case 7: return "mirrored along the other diagonal";
        case 8: return "turned 90 degrees counter-clockwise";
        default: return "orientation " + std::to_string(orientation);
    }
}

}  // namespace

bool load_page(const Input& input, const Shared& shared, Page& page, Record& failure) {
    if (!input.error.empty()) {
        failure = error_record(input.name, input.error);
        return false;
    }
    imageio::LoadOptions options;
    options.fallback_dpi = shared.dpi;
    options.max_pixels = shared.max_pixels;
    options.page = input.page;
    options.apply_orientation = !shared.no_exif;
    imageio::LoadedImage loaded = load_input(input, options);
    if (!loaded) {
        failure = error_record(input.name, load_message(loaded));
        return false;
    }
    page.dib = std::move(loaded.dib);
    if (input.pages > 1)
        page.notes.push_back("page " + std::to_string(input.page) + " of the " + std::to_string(input.pages) +
                             " in the file");
    if (loaded.orientation_applied)
        page.notes.push_back("turned upright by the orientation the file records (" +
                             orientation_words(loaded.orientation) + "); --no-exif reads it as stored");
    page.shown_width = page.dib->biWidth;
    page.shown_height = page.dib->biHeight;
    page.resolution_recorded = loaded.resolution_recorded;
    if (loaded.resolution_recorded)
        page.recorded_dpi = imageio::ppm_to_dpi(std::min(page.dib->biXPelsPerMeter, page.dib->biYPelsPerMeter));
    if (shared.force_dpi > 0) {
        page.dib->biXPelsPerMeter = page.dib->biYPelsPerMeter = common::pels_per_metre(shared.force_dpi);
        page.resolution_recorded = true;
        page.recorded_dpi = 0;  // overridden: no hint about it
    }
    return true;
}

void hint_resolution(const Page& page, Record& record) {
    if (record.outcome == Outcome::found || page.recorded_dpi <= 0 || page.recorded_dpi >= kLowRecordedDpi) return;
    record.message += "; the file records " + std::to_string(page.recorded_dpi) +
                      " dpi, which may be wrong: give the scan's resolution with --force-dpi N";
}

bool fit_resolution(Page& page, common::ResolutionQuery accepted, const Shared& shared, std::string& error) {
    const BITMAPINFOHEADER* dib = page.dib.get();
    const int x = dib->biXPelsPerMeter, y = dib->biYPelsPerMeter;
    const std::span<const std::int32_t> resolutions = common::accepted_resolutions(accepted);
    if (common::resolution_accepted(resolutions, x, y)) return true;
    const int target_dpi = finest_dpi(accepted);
    const int x_dpi = imageio::ppm_to_dpi(x), y_dpi = imageio::ppm_to_dpi(y);
    const std::string was = x_dpi == y_dpi ? std::to_string(x_dpi) + " dpi"
                                           : std::to_string(x_dpi) + " x " + std::to_string(y_dpi) + " dpi";
    imageio::DibPtr resampled = imageio::resample(dib, target_dpi, target_dpi, shared.max_pixels);
    if (!resampled) {
        error = "page at " + was + " could not be resampled to " + std::to_string(target_dpi) +
                " dpi (out of memory or over --max-pixels)";
        return false;
    }
    page.dib = std::move(resampled);
    page.notes.push_back("page at " + was + ": resampled to " + std::to_string(target_dpi) + " dpi");
    return true;
}

int finest_dpi(common::ResolutionQuery accepted) {
    const std::span<const std::int32_t> resolutions = common::accepted_resolutions(accepted);
    return resolutions.empty() ? 0 : common::dots_per_inch(resolutions.back());
}

std::string resolutions_in_words(common::ResolutionQuery accepted) {
    const std::span<const std::int32_t> resolutions = common::accepted_resolutions(accepted);
    if (resolutions.empty()) return "any resolution";
    std::string words;
    for (std::size_t i = 0; i < resolutions.size(); ++i) {
        if (i > 0) words += i + 1 == resolutions.size() ? " or " : ", ";
        words += std::to_string(common::dots_per_inch(resolutions[i]));
    }
    return words + " dpi";
}

std::string resampling_in_words(common::ResolutionQuery accepted, const char* between) {
    return resolutions_in_words(accepted) + " are resampled to" + between + std::to_string(finest_dpi(accepted)) +
           " dpi first";
}

bool load_fitted_page(const Input& input, const Shared& shared, common::ResolutionQuery accepted, Page& page,
                      Record& failure) {
    if (!load_page(input, shared, page, failure)) return false;
    std::string error;
    if (fit_resolution(page, accepted, shared, error)) return true;
    failure = error_record(input.name, error);
    return false;
}

bool keep_or_grey8(Page& page, std::initializer_list<int> accepted_depths) {
    for (int depth : accepted_depths)
        if (page.dib->biBitCount == depth) return true;
    page.dib.reset(common::convert_to_grey8(page.dib.get()));
    return page.dib != nullptr;
}

bool make_grey8(Page& page) { return keep_or_grey8(page, {8}); }

}  // namespace scantk_cli
