#include "platform/paths.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

std::optional<std::string> folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::nullopt;
    return path.substr(0, slash + 1);
}

}  // namespace

std::optional<std::string> host_executable_path() {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size()) return std::nullopt;
    return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::optional<std::string> host_executable_folder() {
    const auto path = host_executable_path();
    if (!path) return std::nullopt;
    return folder_of(*path);
}

std::optional<std::string> module_folder(const void* address) {
    Dl_info info{};
    if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::nullopt;
    std::string path = info.dli_fname;
    if (path.empty() || path.front() != '/') {
        // dladdr reports the main program by the name it was started with.
        char resolved[4096];
        if (::realpath(path.c_str(), resolved) == nullptr) {
            const auto exe = host_executable_path();
            if (!exe) return std::nullopt;
            path = *exe;
        } else {
            path = resolved;
        }
    }
    return folder_of(path);
}

std::uint32_t file_attributes(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return kInvalidFileAttributes;
    return S_ISDIR(st.st_mode) ? kAttributeDirectory : kAttributeNormal;
}

}  // namespace platform
