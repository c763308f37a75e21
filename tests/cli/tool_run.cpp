#include "tool_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

ToolRun scantk(const std::string& arguments, const std::string& setup) {
    static int counter = 0;
    const fs::path err_file =
        fs::temp_directory_path() / ("scantk_cli_err_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    const std::string command = setup + "'" + SCANTK_TOOL + "' " + arguments + " 2>'" + err_file.string() + "'";
    ToolRun run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(err_file);
    run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
    fs::remove(err_file);
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

namespace {

// A strict reader of JSON values: true when a whole value starts at `at`.
struct JsonReader {
    const std::string& s;
    std::size_t at = 0;

    void space() {
        while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
    }
    bool literal(const char* word) {
        const std::string w = word;
        if (s.compare(at, w.size(), w) != 0) return false;
        at += w.size();
        return true;
    }
    bool string() {
        if (at >= s.size() || s[at] != '"') return false;
        for (++at; at < s.size(); ++at) {
            const unsigned char c = static_cast<unsigned char>(s[at]);
            if (c == '"') {
                ++at;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++at >= s.size()) return false;
                if (s[at] == 'u') {
                    for (int k = 0; k < 4; ++k)
                        if (++at >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[at]))) return false;
                } else if (std::string("\"\\/bfnrt").find(s[at]) == std::string::npos) {
                    return false;
                }
            }
        }
        return false;
    }
    bool number() {
        const std::size_t start = at;
        if (at < s.size() && s[at] == '-') ++at;
        while (at < s.size() && (std::isdigit(static_cast<unsigned char>(s[at])) || s[at] == '.' || s[at] == 'e' ||
                                 s[at] == 'E' || s[at] == '+' || s[at] == '-'))
            ++at;
        return at > start && std::isdigit(static_cast<unsigned char>(s[at - 1]));
    }
    bool value() {
        space();
        if (at >= s.size()) return false;
        const char c = s[at];
        bool ok = c == '{'   ? object(nullptr)
                  : c == '[' ? array()
                  : c == '"' ? string()
                  : c == 't' ? literal("true")
                  : c == 'f' ? literal("false")
                  : c == 'n' ? literal("null")
                             : number();
        space();
        return ok;
    }
    bool array() {
        ++at;
        space();
        if (at < s.size() && s[at] == ']') return ++at, true;
        while (true) {
            if (!value()) return false;
            if (at < s.size() && s[at] == ',') {
                ++at;
                continue;
            }
            return at < s.size() && s[at++] == ']';
        }
    }
    bool object(std::map<std::string, std::string>* keys) {
        ++at;
        space();
        if (at < s.size() && s[at] == '}') return ++at, true;
        while (true) {
            space();
            const std::size_t key_start = at;
            if (!string()) return false;
            const std::string key = s.substr(key_start + 1, at - key_start - 2);
            space();
            if (at >= s.size() || s[at++] != ':') return false;
            space();
            const std::size_t value_start = at;
            if (!value()) return false;
            std::size_t value_end = at;
            while (value_end > value_start && std::isspace(static_cast<unsigned char>(s[value_end - 1]))) --value_end;
            if (keys != nullptr && !keys->emplace(key, s.substr(value_start, value_end - value_start)).second)
                return false;  // a key given twice
            if (at < s.size() && s[at] == ',') {
                ++at;
                continue;
            }
            return at < s.size() && s[at++] == '}';
        }
    }
};

}  // namespace

std::map<std::string, std::string> parse_json_object(const std::string& line) {
    JsonReader r{line};
    std::map<std::string, std::string> keys;
    r.space();
    if (r.at >= line.size() || line[r.at] != '{' || !r.object(&keys)) return {};
    r.space();
    if (r.at != line.size()) return {};
    return keys;
}
