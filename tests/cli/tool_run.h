// Runs the scantk tool through a shell, as a user does, and collects its
// exit code and both output streams.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ToolRun {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// `arguments` is a shell word list; redirections ("< file") work.
// `setup` is shell text run before the tool ("ulimit -f 8; ").
ToolRun scantk(const std::string& arguments, const std::string& setup = "");

// The top-level keys of one JSON object with their values as JSON text
// (strings keep their quotes); empty when the line is not one valid object.
std::map<std::string, std::string> parse_json_object(const std::string& line);

// The lines of a text, without their newlines.
std::vector<std::string> lines_of(const std::string& text);
