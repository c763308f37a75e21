#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace scantk_cli {

namespace fs = std::filesystem;

namespace {

// Every hidden temporary name tried was taken: no error number says so.
constexpr int kNoTemporaryName = -1;

std::string error_text(int error) {
    return error == kNoTemporaryName ? "no free temporary name in the folder" : std::strerror(error);
}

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

// The bytes, then their permission bits when an existing file's are kept,
// then the disk; 0 or the error.
int fill(int fd, const std::uint8_t* data, std::size_t size, std::optional<mode_t> mode) {
    int error = 0;
    if (!write_all(fd, data, size, error)) return error;
    if (mode && ::fchmod(fd, *mode) != 0) return errno;
    return ::fsync(fd) == 0 ? 0 : errno;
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
    int error = kNoTemporaryName;
    for (int attempt = 0; attempt < 100 && error == kNoTemporaryName; ++attempt) {
        named = temporary_name(folder, target, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, named.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != EEXIST) error = errno;
    }
    named.clear();
    return error;
}

// The outcome of a write: the error (0 for none), or that the way it was
// tried is not available here and the other one must be taken.
struct Written {
    int error = 0;
    bool unavailable = false;
};

// Through an unnamed file, which vanishes by itself if the process dies
// before it is linked in. Linking it needs /proc; a file system without
// unnamed files, or a system without /proc, makes this unavailable.
Written write_unnamed(const fs::path& folder, const fs::path& target, const std::uint8_t* data, std::size_t size,
                      bool replace, std::optional<mode_t> mode) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return {0, true};
        return {errno, false};
    }
    Written out{fill(fd, data, size, mode), false};
    fs::path named;
    if (out.error == 0) {
        // Linked straight to the target when it must not be replaced (the
        // link fails if the name was taken meanwhile), else to a temporary
        // name that is then renamed over the target.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (!replace) {
            out.error = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        } else if ((out.error = link_temporary(self, folder, target, named)) == 0) {
            if (::rename(named.c_str(), target.c_str()) == 0) named.clear();
            else out.error = errno;
        }
        // No /proc to name the unnamed file by.
        out.unavailable = out.error == ENOENT && ::access("/proc/self/fd", F_OK) != 0;
    }
    if (!named.empty()) ::unlink(named.c_str());
    if (::close(fd) != 0 && out.error == 0) out.error = errno;
    return out;
}

// Through a hidden temporary file beside the target, made only if no
// other file has its name, renamed (or linked) into place and removed on
// every way out that did not give it the target's name.
int write_named(const fs::path& folder, const fs::path& target, const std::uint8_t* data, std::size_t size,
                bool replace, std::optional<mode_t> mode) {
    fs::path named;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        named = temporary_name(folder, target, attempt);
        fd = ::open(named.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return kNoTemporaryName;
    int error = fill(fd, data, size, mode);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && replace) {
        if (::rename(named.c_str(), target.c_str()) == 0) return 0;
        error = errno;
    } else if (error == 0 && ::link(named.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    ::unlink(named.c_str());
    return error;
}

}  // namespace

std::string write_file_whole(const std::string& path, const std::uint8_t* data, std::size_t size, bool replace,
                             bool make_folders, Temporary temporary) {
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (make_folders) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return "cannot make the folder " + folder.string() + ": " + ec.message();
    }
    // A file that is replaced keeps who may read and write it.
    std::optional<mode_t> mode;
    struct stat existing {};
    if (replace && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) mode = existing.st_mode & 07777;

    Written written{0, true};
    if (temporary == Temporary::unnamed_first) written = write_unnamed(folder, target, data, size, replace, mode);
    if (written.unavailable) written = {write_named(folder, target, data, size, replace, mode), false};
    if (written.error == EEXIST) return "the file exists (--force replaces it)";
    return written.error == 0 ? std::string() : error_text(written.error);
}

}  // namespace scantk_cli
