// One command-line parser for every subcommand: long options with their
// value as "--opt value" or "--opt=value", inputs in between, "--" ending
// the options and "-" standing for standard input. A repeated option, an
// unknown one, a missing value and two options of one exclusive group are
// usage errors.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scantk_cli {

struct OptionSpec {
    const char* name;        // "--json"
    const char* value_name;  // "N", or nullptr for a flag
    int group = 0;           // options of the same group > 0 exclude each other
};

class ParsedOptions {
public:
    bool has(const std::string& name) const { return values_.count(name) != 0; }
    // The value of an option that takes one, or nothing when it was not given.
    std::optional<std::string> value(const std::string& name) const;

    std::vector<std::string> inputs;

private:
    friend std::string parse_options(int, char**, const std::vector<OptionSpec>&, ParsedOptions&);
    std::map<std::string, std::string> values_;
};

// Parses argv against the specs; returns an empty string, or the usage
// error in words ("--json is given twice"). "--help" and "-h" are always
// known (as "--help"); "-q" and "-v" stand for "--quiet" and "--verbose".
std::string parse_options(int argc, char** argv, const std::vector<OptionSpec>& specs, ParsedOptions& out);

// Typed values; each returns false for anything but the whole value.
bool parse_int(const std::string& text, long low, long high, int& out);
bool parse_size(const std::string& text, unsigned long long low, unsigned long long high, unsigned long long& out);
// Four comma-separated numbers; `whole` asks for integers.
bool parse_four(const std::string& text, bool whole, double (&out)[4]);

}  // namespace scantk_cli
