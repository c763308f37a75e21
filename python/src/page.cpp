// Page construction. Arrays are copied into a bottom-up packed DIB, the
// layout every library takes; files go through the project's loader.
#include "page.h"

#include <algorithm>
#include <cerrno>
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

std::string assumed_note() {
    return "no resolution recorded: read at " + std::to_string(kDefaultDpi) +
           " dpi (give dpi= if the scan has another)";
}

void set_resolution(BITMAPINFOHEADER* dib, int dpi) {
    dib->biXPelsPerMeter = dib->biYPelsPerMeter = common::pels_per_metre(dpi);
}

// The page of a loaded file, or the Python error for its failure: OSError
// (with the subclass of its errno) when the path could not be opened or
// read, ValueError when the bytes are no image read here.
Page loaded_page(imageio::LoadedImage loaded, const std::string& what, const FileRequest& request, bool is_path) {
    if (!loaded) {
        if (is_path && loaded.status == imageio::LoadStatus::cannot_read && loaded.system_error != 0) {
            errno = loaded.system_error;
            PyErr_SetFromErrnoWithFilename(PyExc_OSError, what.c_str());
            throw py::error_already_set();
        }
        // A path's bytes need not be UTF-8: the message names it as
        // os.fsdecode() would.
        py::str name = py::reinterpret_steal<py::str>(PyUnicode_DecodeFSDefault(what.c_str()));
        py::str message = py::str("{}: {}").format(name, py::str(loaded.error));
        PyErr_SetObject(PyExc_ValueError, message.ptr());
        throw py::error_already_set();
    }
    Page page{std::move(loaded.dib), {}};
    const int recorded_dpi =
        common::dots_per_inch(std::min(page.dib->biXPelsPerMeter, page.dib->biYPelsPerMeter));
    if (request.dpi != 0) set_resolution(page.dib.get(), request.dpi);
    else if (!loaded.resolution_recorded) page.notes.push_back(assumed_note());
    else if (recorded_dpi < kLowRecordedDpi)
        page.notes.push_back("the file records " + std::to_string(recorded_dpi) +
                             " dpi, which may be wrong: give the scan's resolution with dpi=");
    if (loaded.orientation_applied)
        page.notes.push_back("turned upright by its EXIF orientation " + std::to_string(loaded.orientation) +
                             " (exif_orientation=False reads it as stored)");
    if (loaded.pages > 1)
        page.notes.push_back("page " + std::to_string(request.page) + " of " + std::to_string(loaded.pages) +
                             " (page= reads another)");
    return page;
}

imageio::LoadOptions load_options(const FileRequest& request) {
    if (request.dpi != 0) checked_dpi(request.dpi);
    if (request.page < 1) throw py::value_error("page counts from 1, not " + std::to_string(request.page));
    imageio::LoadOptions options;
    options.fallback_dpi = kDefaultDpi;
    options.page = request.page;
    options.apply_orientation = request.upright;
    return options;
}

}  // namespace

int Page::dpi() const { return common::dots_per_inch(dib->biYPelsPerMeter); }

Page page_from_array(const py::array& pixels, int dpi, bool rgb) {
    if (!py::isinstance<py::array_t<std::uint8_t>>(pixels))
        throw py::type_error("image arrays must be of dtype uint8, not " + std::string(py::str(pixels.dtype())));
    if (dpi != 0) checked_dpi(dpi);
    const int ndim = static_cast<int>(pixels.ndim());
    const int channels = ndim == 2 ? 1 : ndim == 3 ? static_cast<int>(pixels.shape(2)) : 0;
    if (channels != 1 && channels != 3 && channels != 4)
        throw py::value_error("image arrays must be H x W (grey) or H x W x 3 (colour)");
    if (pixels.shape(0) < 1 || pixels.shape(1) < 1 || pixels.shape(0) > 1'000'000 || pixels.shape(1) > 1'000'000)
        throw py::value_error("image arrays must be between 1 and 1000000 pixels high and wide");
    const int height = static_cast<int>(pixels.shape(0));
    const int width = static_cast<int>(pixels.shape(1));
    const auto contiguous = py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast>::ensure(pixels);
    const int ppm = common::pels_per_metre(dpi != 0 ? dpi : kDefaultDpi);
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
    Page page{std::move(dib), {}};
    if (dpi == 0) page.notes.push_back(assumed_note());
    return page;
}

Page page_from_file(const std::string& path, const FileRequest& request) {
    const imageio::LoadOptions options = load_options(request);
    imageio::LoadedImage loaded;
    {
        py::gil_scoped_release unlocked;
        loaded = imageio::load_image(path, options);
    }
    return loaded_page(std::move(loaded), path, request, true);
}

Page page_from_bytes(const py::bytes& data, const FileRequest& request) {
    const imageio::LoadOptions options = load_options(request);
    const std::string_view bytes = py::cast<std::string_view>(data);
    imageio::LoadedImage loaded;
    {
        py::gil_scoped_release unlocked;
        loaded = imageio::load_image_memory(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), options);
    }
    return loaded_page(std::move(loaded), "the image bytes", request, false);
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
