#include "inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace scantk_cli {

namespace fs = std::filesystem;

bool has_image_extension(const std::string& path) {
    const std::string format = imageio::format_of_path(path);
    return !format.empty() && fs::path(path).has_extension();
}

namespace {

std::shared_ptr<const std::vector<std::uint8_t>> read_standard_input() {
    auto bytes = std::make_shared<std::vector<std::uint8_t>>();
    std::uint8_t chunk[65536];
    ssize_t n;
    while ((n = ::read(STDIN_FILENO, chunk, sizeof chunk)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + n);
        if (bytes->size() > (std::size_t{1} << 30)) break;  // the loader refuses it
    }
    return bytes;
}

void list_folder(const std::string& folder, bool recursive, std::vector<Input>& out) {
    std::vector<std::string> files;
    std::error_code ec;
    const auto options = fs::directory_options::skip_permission_denied;
    if (recursive) {
        for (fs::recursive_directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && has_image_extension(it->path().string()))
                files.push_back(it->path().string());
    } else {
        for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && has_image_extension(it->path().string()))
                files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    if (ec) {
        out.push_back({folder, folder, nullptr, "cannot list the folder: " + ec.message(), {}, {}});
        return;
    }
    if (files.empty()) {
        out.push_back({folder,
                       folder,
                       nullptr,
                       recursive ? "no BMP, PNG, JPEG or TIFF file in the folder or below it"
                                 : "no BMP, PNG, JPEG or TIFF file in the folder (--recursive looks below it)",
                       {},
                       {}});
        return;
    }
    for (std::string& file : files)
        out.push_back({file, file, nullptr, {}, fs::path(file).lexically_relative(folder).string(), {}});
}

}  // namespace

std::string expand_inputs(const std::vector<std::string>& arguments, bool recursive, std::vector<Input>& out) {
    bool stdin_taken = false;
    for (const std::string& arg : arguments) {
        if (arg == "-") {
            if (stdin_taken) return "standard input (-) can be read only once";
            stdin_taken = true;
            out.push_back({"-", {}, read_standard_input(), {}, "stdin", {}});
            continue;
        }
        std::error_code ec;
        if (fs::is_directory(arg, ec)) list_folder(arg, recursive, out);
        else out.push_back({arg, arg, nullptr, {}, fs::path(arg).filename().string(), {}});
    }
    return {};
}

imageio::LoadedImage load_input(const Input& input, const imageio::LoadOptions& options) {
    if (input.bytes) return imageio::load_image_memory(input.bytes->data(), input.bytes->size(), options);
    return imageio::load_image(input.path, options);
}

}  // namespace scantk_cli
