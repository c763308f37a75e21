#include "output_plan.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <system_error>

namespace scantk_cli {

namespace fs = std::filesystem;

namespace {

// What makes two names one file: the device and inode of a file that
// exists, else the absolute path with links resolved as far as it exists.
struct FileKey {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path;
};

FileKey key_of(const std::string& name) {
    FileKey key;
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) {
        key.exists = true;
        key.device = info.st_dev;
        key.inode = info.st_ino;
    }
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(name, ec);
    if (ec) resolved = fs::absolute(name, ec).lexically_normal();
    key.path = resolved.string();
    return key;
}

bool same_file(const FileKey& a, const FileKey& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return a.path == b.path;
}

// "a, b and 3 more" for a message.
std::string list_of(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 3;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
    return text;
}

}  // namespace

std::vector<std::string> outputs_below(const std::string& folder, const std::vector<Input>& all,
                                       const std::vector<std::size_t>& inputs, const std::string& extension) {
    std::vector<fs::path> names;
    std::map<std::string, int> uses;
    for (std::size_t i : inputs) {
        fs::path name = fs::path(all[i].relative).replace_extension(extension);
        ++uses[name.lexically_normal().string()];
        names.push_back(std::move(name));
    }
    std::vector<std::string> out;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        const fs::path own(all[inputs[k]].relative);
        fs::path name = names[k];
        if (uses[name.lexically_normal().string()] > 1 && own.extension() != extension) name = own.string() + extension;
        out.push_back((fs::path(folder) / name).string());
    }
    return out;
}

std::string check_outputs(const std::vector<Input>& all, const std::vector<std::size_t>& inputs,
                          const std::vector<std::string>& outputs, bool force) {
    std::vector<FileKey> input_keys(all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        if (!all[i].path.empty()) input_keys[i] = key_of(all[i].path);
    std::vector<FileKey> keys;
    for (const std::string& out : outputs) keys.push_back(key_of(out));

    for (std::size_t k = 0; k < outputs.size(); ++k)
        for (std::size_t i = 0; i < all.size(); ++i)
            if (!all[i].path.empty() && same_file(keys[k], input_keys[i]))
                return outputs[k] + " is the input " + all[i].name + ": an input is never overwritten";
    for (std::size_t k = 0; k < outputs.size(); ++k)
        for (std::size_t j = 0; j < k; ++j)
            if (same_file(keys[k], keys[j]))
                return all[inputs[j]].name + " and " + all[inputs[k]].name + " would both be written to " + outputs[k] +
                       "; give them other names or write them apart";
    if (force) return {};
    std::vector<std::string> existing;
    for (std::size_t k = 0; k < outputs.size(); ++k)
        if (keys[k].exists) existing.push_back(outputs[k]);
    if (existing.empty()) return {};
    return list_of(existing) + (existing.size() == 1 ? " exists" : " exist") + "; --force replaces " +
           (existing.size() == 1 ? "it" : "them");
}

}  // namespace scantk_cli
