// Module, host and file-system queries.
#pragma once
#include <climits>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Full path of the running executable, or nothing when it cannot be read.
std::optional<std::string> host_executable_path();

// Folder of the running executable, ending in '/'.
std::optional<std::string> host_executable_folder();

// Folder, ending in '/', of the shared object (or executable) that contains
// `address`; pass the address of a function of the calling library.
std::optional<std::string> module_folder(const void* address);

// Longest path the file calls take, terminating NUL included.
inline constexpr std::size_t kMaxPathBytes = PATH_MAX;

inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;
inline constexpr std::uint32_t kAttributeDirectory = 0x10u;
inline constexpr std::uint32_t kAttributeNormal = 0x80u;

// Attributes of a path: kAttributeDirectory for a folder, kAttributeNormal
// for anything else that exists, kInvalidFileAttributes when it does not.
std::uint32_t file_attributes(const std::string& path);

}  // namespace platform
