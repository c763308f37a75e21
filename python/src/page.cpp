// Page construction. Arrays are copied into a bottom-up packed DIB, the
// layout every library takes; files go through the project's loader.
#include "page.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "common/dib.h"
#include "common/grey_conversion.h"
#include "common/resolution.h"

namespace py = pybind11;

namespace scantk_py {

namespace {

int checked_dpi(int dpi) {
    if (dpi < 1 || dpi > 100000) throw py::value_error("dpi must be between 1 and 100000, not " + std::to_string(dpi));
    return dpi;
}

Page with_resolution(imageio::LoadedImage loaded, const std::string& what, int dpi) {
    if (!loaded) throw py::value_error(what + ": " + loaded.error);
    if (dpi == 0 && !loaded.resolution_recorded)
        throw py::value_error(what + " records no resolution: give dpi=, e.g. dpi=300");
    return Page{std::move(loaded.dib)};
}

imageio::LoadOptions load_options(int dpi) {
    imageio::LoadOptions options;
    options.fallback_dpi = dpi;  // 0 only when the caller gave none; the page is then refused above
    return options;
}

}  // namespace

int Page::dpi() const { return common::dots_per_inch(dib->biYPelsPerMeter); }

Page page_from_array(const py::array& pixels, int dpi, bool rgb) {
    if (!py::isinstance<py::array_t<std::uint8_t>>(pixels))
        throw py::type_error("image arrays must be of dtype uint8, not " + std::string(py::str(pixels.dtype())));
    if (dpi == 0) throw py::value_error("a numpy array records no resolution: give dpi=, e.g. dpi=300");
    checked_dpi(dpi);
    const int ndim = static_cast<int>(pixels.ndim());
    const int channels = ndim == 2 ? 1 : ndim == 3 ? static_cast<int>(pixels.shape(2)) : 0;
    if (channels != 1 && channels != 3 && channels != 4)
        throw py::value_error("image arrays must be H x W (grey) or H x W x 3 (colour)");
    if (pixels.shape(0) < 1 || pixels.shape(1) < 1 || pixels.shape(0) > 1'000'000 || pixels.shape(1) > 1'000'000)
        throw py::value_error("image arrays must be between 1 and 1000000 pixels high and wide");
    const int height = static_cast<int>(pixels.shape(0));
    const int width = static_cast<int>(pixels.shape(1));
    const auto contiguous = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>::ensure(pixels);
    const int ppm = common::pels_per_metre(dpi);
    const int depth = channels == 1 ? 8 : 24;
    imageio::DibPtr dib(common::new_dib(width, height, depth, ppm, ppm));
    if (!dib) throw std::bad_alloc();
    const std::uint8_t* src = contiguous.data();
    std::uint8_t* rows = common::pixel_rows(dib.get());
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, width));
    const auto src_row = static_cast<std::size_t>(width) * channels;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = src + static_cast<std::size_t>(y) * src_row;
        std::uint8_t* out = rows + static_cast<std::size_t>(height - 1 - y) * stride;  // bottom-up
        if (channels == 1) {
            std::copy(in, in + width, out);
            continue;
        }
        for (int x = 0; x < width; ++x, in += channels, out += 3) {
            out[0] = rgb ? in[2] : in[0];
            out[1] = in[1];
            out[2] = rgb ? in[0] : in[2];
        }
    }
    return Page{std::move(dib)};
}

Page page_from_file(const std::string& path, int dpi) {
    if (dpi != 0) checked_dpi(dpi);
    imageio::LoadedImage loaded;
    {
        py::gil_scoped_release unlocked;
        loaded = imageio::load_image(path, load_options(dpi));
    }
    return with_resolution(std::move(loaded), path, dpi);
}

Page page_from_bytes(const py::bytes& data, int dpi) {
    if (dpi != 0) checked_dpi(dpi);
    const std::string_view bytes = py::cast<std::string_view>(data);
    imageio::LoadedImage loaded;
    {
        py::gil_scoped_release unlocked;
        loaded = imageio::load_image_memory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(),
                                            load_options(dpi));
    }
    return with_resolution(std::move(loaded), "the image bytes", dpi);
}

py::array_t<std::uint8_t> page_pixels(const Page& page) {
    const int w = page.width(), h = page.height(), depth = page.depth();
    const bool colour = depth == 24;  // a 32-bit page is given as its grey, as the readers see it
    py::array_t<std::uint8_t> out(colour ? std::vector<py::ssize_t>{h, w, 3} : std::vector<py::ssize_t>{h, w});
    const std::uint8_t* rows = common::pixel_rows(page.dib.get());
    const auto stride = static_cast<std::size_t>(common::row_stride(depth, w));
    const std::size_t out_row = static_cast<std::size_t>(w) * (colour ? 3 : 1);
    std::uint8_t* dst = out.mutable_data();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(h - 1 - y) * stride;  // bottom-up
        std::uint8_t* o = dst + static_cast<std::size_t>(y) * out_row;
        if (colour) std::copy_n(row, out_row, o);
        else common::grey_row(depth, row, w, common::kGrey8Step17, o);
    }
    return out;
}

}  // namespace scantk_py
