#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace scantk_cli {

namespace fs = std::filesystem;

namespace {

std::string error_text(int error) { return std::strerror(error); }

bool write_all(int fd, const std::uint8_t* data, std::size_t size, int& error) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A name in `folder` for a file on its way to `name`, hidden and unlikely
// to be taken; `attempt` makes another one.
fs::path temporary_name(const fs::path& folder, const fs::path& name, int attempt) {
    std::string hidden(1, '.');
    hidden += name.filename().string();
    hidden += ".scantk-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    return folder / hidden;
}

// Links the open unnamed file to a fresh temporary name in `folder`.
int link_temporary(const std::string& self, const fs::path& folder, const fs::path& target, fs::path& named) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        named = temporary_name(folder, target, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) break;
    }
    const int error = errno;
    named.clear();
    return error;
}

}  // namespace

std::string write_file_whole(const std::string& path, const std::uint8_t* data, std::size_t size, bool replace,
                             bool make_folders) {
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (make_folders) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return "cannot make the folder " + folder.string() + ": " + ec.message();
    }

    // An unnamed file vanishes by itself if the process dies before it is
    // linked in; file systems without them get a hidden temporary name.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    fs::path named;
    if (fd < 0) {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return error_text(errno);
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            named = temporary_name(folder, target, attempt);
            fd = ::open(named.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) return error_text(errno);
        }
        if (fd < 0) return "no free temporary name in the folder";
    }
    int error = 0;
    if (!write_all(fd, data, size, error)) {
        // error holds why
    } else if (::fsync(fd) != 0) {
        error = errno;
    } else if (named.empty()) {
        // Linked straight to the target when it must not be replaced (the
        // link fails if the name was taken meanwhile), else to a temporary
        // name that is then renamed over the target.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (!replace) {
            error = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        } else if ((error = link_temporary(self, folder, target, named)) == 0) {
            error = ::rename(named.c_str(), target.c_str()) == 0 ? 0 : errno;
        }
    } else {
        error = (replace ? ::rename(named.c_str(), target.c_str()) : ::link(named.c_str(), target.c_str())) == 0
                    ? 0
                    : errno;
    }
    if (!named.empty()) ::unlink(named.c_str());  // gone already after a rename
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == EEXIST) return "the file exists (--force replaces it)";
    return error == 0 ? std::string() : error_text(error);
}

}  // namespace scantk_cli
