#include "inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace scantk_cli {

namespace fs = std::filesystem;

namespace {

std::string lower_extension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext.empty() ? ext : ext.substr(1);
}

}  // namespace

bool has_image_extension(const std::string& path) {
    static const char* const read[] = {"bmp", "dib", "png", "jpg", "jpeg", "jpe", "jfif", "tif", "tiff", "webp", "gif"};
    const std::string ext = lower_extension(path);
    return std::any_of(std::begin(read), std::end(read), [&](const char* e) { return ext == e; }) ||
           !unsupported_image_kind(path).empty();
}

std::string unsupported_image_kind(const std::string& path) {
    static const char* const kinds[][2] = {
        {"heic", "HEIC"},      {"heif", "HEIF"},      {"avif", "AVIF"},     {"jp2", "JPEG 2000"}, {"j2k", "JPEG 2000"},
        {"jpx", "JPEG 2000"},  {"jxl", "JPEG XL"},    {"pdf", "PDF"},       {"psd", "Photoshop"}, {"pnm", "PNM"},
        {"pbm", "PNM"},        {"pgm", "PNM"},        {"ppm", "PNM"},       {"ico", "icon"},      {"svg", "SVG"},
        {"dng", "camera raw"}, {"cr2", "camera raw"}, {"nef", "camera raw"}};
    const std::string ext = lower_extension(path);
    for (const auto& kind : kinds)
        if (ext == kind[0]) return kind[1];
    return {};
}

namespace {

constexpr std::size_t kMaxInputBytes = std::size_t{1} << 30;  // as the loader holds files: no page is near it
constexpr std::size_t kFormatBytes = 65536;                   // enough for any image file's signature

// Reads up to `limit` bytes more; false on a read error.
bool read_more(std::vector<std::uint8_t>& bytes, std::size_t limit, bool& ended) {
    std::uint8_t chunk[65536];
    while (bytes.size() < limit) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, std::min(sizeof chunk, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            ended = true;
            return true;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return true;
}

void add_pages(Input input, int pages, std::vector<Input>& out) {
    if (pages <= 1) {
        out.push_back(std::move(input));
        return;
    }
    const fs::path relative(input.relative);
    for (int page = 1; page <= pages; ++page) {
        Input one = input;
        std::string mark(1, '#');
        mark += std::to_string(page);
        one.name = input.name + mark;
        one.relative =
            (relative.parent_path() / (relative.stem().string() + mark + relative.extension().string())).string();
        one.page = page;
        one.pages = pages;
        out.push_back(std::move(one));
    }
}

// Standard input, read once. An image is told by its first bytes, before
// the rest is read, and held to the size the loader takes from a file.
Input read_standard_input(bool images) {
    Input input{"-", {}, nullptr, {}, "stdin", {}};
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    bool ended = false;
    if (!read_more(*bytes, kFormatBytes, ended)) {
        input.error = std::string("cannot read standard input: ") + std::strerror(errno);
        return input;
    }
    if (images && !bytes->empty() && imageio::format_of_bytes(bytes->data(), bytes->size()).empty()) {
        input.error = "not a BMP, PNG, JPEG, TIFF, WebP or GIF image";
        return input;
    }
    if (!ended && !read_more(*bytes, kMaxInputBytes + 1, ended)) {
        input.error = std::string("cannot read standard input: ") + std::strerror(errno);
        return input;
    }
    if (!ended) {
        input.error = "larger than 1 GiB: not a page image";
        return input;
    }
    input.bytes = std::move(bytes);
    return input;
}

// A folder's image files, or with `images` false every file in it.
// A file given or found: an input for each page of a TIFF file of
// several ("FILE#2", below an output folder "NAME#2.tif"), and one message
// for an image kind that is not read.
void add_file(const std::string& path, const std::string& relative, bool images, std::vector<Input>& out) {
    Input input{path, path, nullptr, {}, relative, {}};
    const imageio::ImageHeader header = images ? imageio::read_header(path) : imageio::ImageHeader{};
    if (images && header.format.empty() && !unsupported_image_kind(path).empty())
        input.error = unsupported_image_kind(path) + " files are not read (BMP, PNG, JPEG, TIFF, WebP and GIF are)";
    add_pages(std::move(input), header.pages, out);
}

void list_folder(const std::string& folder, bool recursive, bool images, std::vector<Input>& out) {
    std::vector<std::string> files;
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    auto wanted = [&](const fs::directory_entry& e) {
        return e.is_regular_file(ec) && (!images || has_image_extension(e.path().string()));
    };
    if (recursive) {
        for (fs::recursive_directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec))
            if (wanted(*it)) files.push_back(it->path().string());
    } else {
        for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec))
            if (wanted(*it)) files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    if (ec) {
        out.push_back({folder, folder, nullptr, "cannot list the folder: " + ec.message(), {}, {}});
        return;
    }
    if (files.empty()) {
        const std::string none = images ? "no BMP, PNG, JPEG, TIFF, WebP or GIF file" : "no file";
        out.push_back(
            {folder,
             folder,
             nullptr,
             none + (recursive ? " in the folder or below it" : " in the folder (--recursive looks below it)"),
             {},
             {}});
        return;
    }
    for (std::string& file : files) add_file(file, fs::path(file).lexically_relative(folder).string(), images, out);
}

}  // namespace

std::string expand_inputs(const std::vector<std::string>& arguments, bool recursive, bool images,
                          std::vector<Input>& out) {
    bool stdin_taken = false;
    for (const std::string& arg : arguments) {
        if (arg == "-") {
            if (stdin_taken) return "standard input (-) can be read only once";
            stdin_taken = true;
            Input input = read_standard_input(images);
            const int pages = input.bytes ? imageio::count_pages_memory(input.bytes->data(), input.bytes->size()) : 1;
            add_pages(std::move(input), pages, out);
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(arg, ec)) list_folder(arg, recursive, images, out);
        else add_file(arg, fs::path(arg).filename().string(), images, out);
    }
    return {};
}

imageio::LoadedImage load_input(const Input& input, const imageio::LoadOptions& options) {
    if (input.bytes) return imageio::load_image_memory(input.bytes->data(), input.bytes->size(), options);
    return imageio::load_image(input.path, options);
}

}  // namespace scantk_cli
