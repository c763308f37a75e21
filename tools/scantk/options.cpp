#include "options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace scantk_cli {

std::optional<std::string> ParsedOptions::value(const std::string& name) const {
    const auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

namespace {

const OptionSpec* find_spec(const std::vector<OptionSpec>& specs, const std::string& name) {
    for (const OptionSpec& spec : specs)
        if (name == spec.name) return &spec;
    return nullptr;
}

// The short forms the tool takes, as the usual tools spell them.
std::string long_name(const std::string& name) {
    if (name == "-q") return "--quiet";
    if (name == "-v") return "--verbose";
    return name;
}

}  // namespace

std::string parse_options(int argc, char** argv, const std::vector<OptionSpec>& specs, ParsedOptions& out) {
    std::map<int, std::string> group_taken;
    bool options_ended = false;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
            out.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            out.values_["--help"] = "";
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string name = long_name(arg.substr(0, equals));
        const OptionSpec* spec = find_spec(specs, name);
        if (spec == nullptr || name.size() < 3 || name[1] != '-') return "unknown option " + name;
        std::string value;
        if (spec->value_name == nullptr) {
            if (equals != std::string::npos) return name + " takes no value";
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < argc) {
            value = argv[++i];
        } else {
            return name + " needs a value (" + spec->value_name + ")";
        }
        if (spec->value_name != nullptr && value.empty()) return name + " needs a value (" + spec->value_name + ")";
        if (out.values_.count(name)) return name + " is given twice";
        if (spec->group > 0) {
            auto [it, fresh] = group_taken.emplace(spec->group, name);
            if (!fresh) return it->second + " and " + name + " cannot be used together";
        }
        out.values_[name] = value;
    }
    return {};
}

bool parse_int(const std::string& text, long low, long high, int& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_size(const std::string& text, unsigned long long low, unsigned long long high, unsigned long long& out) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

bool parse_four(const std::string& text, bool whole, double (&out)[4]) {
    const char* p = text.c_str();
    for (int i = 0; i < 4; ++i) {
        if (*p == '\0' || std::isspace(static_cast<unsigned char>(*p))) return false;
        char* end = nullptr;
        errno = 0;
        const double v = whole ? static_cast<double>(std::strtol(p, &end, 10)) : std::strtod(p, &end);
        if (end == p || errno != 0 || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
        out[i] = v;
        p = end;
        if (i < 3) {
            if (*p != ',') return false;
            ++p;
        }
    }
    return *p == '\0';
}

}  // namespace scantk_cli
