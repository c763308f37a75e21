#include "admission.h"

#include <sys/stat.h>

#include <string>

#include "imageio/image_file.h"

namespace scantk_cli {

namespace {

constexpr std::uint64_t kWorkingBytesPerPixel = 4;

std::string pixels_text(const imageio::ImageHeader& h) {
    return std::to_string(h.width) + " x " + std::to_string(h.height) + " pixels";
}

}  // namespace

std::uint64_t page_memory(std::uint64_t pixels, int channels, std::uint64_t file_bytes) {
    const std::uint64_t per_pixel = 2 * static_cast<std::uint64_t>(channels) + kWorkingBytesPerPixel;
    if (pixels > (std::uint64_t{1} << 50) / per_pixel) return std::uint64_t{1} << 50;
    return file_bytes + pixels * per_pixel;
}

std::optional<Record> admit(const std::vector<const Input*>& inputs, const Shared& shared, MemoryBudget& budget,
                            MemoryBudget::Hold& hold) {
    std::uint64_t needed = 0;
    for (const Input* input : inputs) {
        if (!input->error.empty()) continue;  // its record says why
        std::uint64_t file_bytes = 0;
        imageio::ImageHeader h;
        if (input->bytes) {
            h = imageio::read_header_memory(input->bytes->data(), input->bytes->size(), input->page);
            file_bytes = input->bytes->size();
        } else {
            h = imageio::read_header(input->path, input->page);
            struct stat info {};
            if (::stat(input->path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                file_bytes = static_cast<std::uint64_t>(info.st_size);
        }
        if (!h.known_size()) continue;  // the loader reports what is wrong with it
        if (h.pixels() > shared.max_pixels)
            return error_record(input->name, "the image claims " + pixels_text(h) + ", more than the limit of " +
                                                 std::to_string(shared.max_pixels) +
                                                 " pixels; raise --max-pixels to read it");
        if (shared.library_limit.pixels > 0 && h.pixels() > shared.library_limit.pixels)
            return error_record(input->name, "the page of " + pixels_text(h) + " is more than " +
                                                 shared.library_limit.reader + " takes (" +
                                                 std::to_string(shared.library_limit.pixels) + " pixels)");
        needed += page_memory(h.pixels(), h.channels, file_bytes);
    }
    if (needed > budget.total())
        return error_record(inputs.front()->name, "reading it needs about " + memory_text(needed) +
                                                      ", more than the memory budget of " +
                                                      memory_text(budget.total()) + "; raise --max-memory");
    hold = budget.reserve(needed);
    return std::nullopt;
}

}  // namespace scantk_cli
