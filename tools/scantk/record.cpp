#include "record.h"

#include <cstdio>

#include "text_util.h"

namespace scantk_cli {

int exit_code_of(Outcome outcome) {
    switch (outcome) {
        case Outcome::found: return kExitFound;
        case Outcome::not_found:
        case Outcome::not_authentic: return kExitNothing;
        case Outcome::error: break;
    }
    return kExitError;
}

const char* status_word(Outcome outcome) {
    switch (outcome) {
        case Outcome::found: return "ok";
        case Outcome::not_found: return "not_found";
        case Outcome::not_authentic: return "not_authentic";
        case Outcome::error: break;
    }
    return "error";
}

Record error_record(const std::string& file, const std::string& message) {
    Record r;
    r.file = file;
    r.outcome = Outcome::error;
    r.message = message;
    return r;
}

namespace {

// The messages of a record on standard error, as the verbosity asks.
void print_messages(const char* command, const Record& record, bool json, Verbosity verbosity) {
    const std::string file = one_line(record.file);
    const bool notes = verbosity == Verbosity::verbose || (!json && verbosity == Verbosity::normal);
    if (notes)
        for (const std::string& note : record.notes)
            std::fprintf(stderr, "scantk %s: %s: %s\n", command, file.c_str(), one_line(note).c_str());
    // A JSON record carries its own message.
    const bool message = !json && record.outcome != Outcome::found &&
                         (verbosity != Verbosity::quiet || record.outcome == Outcome::error);
    if (message) std::fprintf(stderr, "scantk %s: %s: %s\n", command, file.c_str(), one_line(record.message).c_str());
    if (verbosity == Verbosity::verbose && record.seconds >= 0)
        std::fprintf(stderr, "scantk %s: %s: done in %.1f ms (%s)\n", command, file.c_str(), record.seconds * 1000,
                     status_word(record.outcome));
}

}  // namespace

void print_record(const char* command, const Record& record, bool json, bool several, Verbosity verbosity) {
    if (json) {
        JsonWriter w;
        w.begin_object();
        w.key("file").utf8(record.file);
        // A name that is not UTF-8 also as its bytes, for any reader.
        if (!is_valid_utf8(record.file))
            w.key("file_bytes").string(hex_bytes(record.file.data(), static_cast<int>(record.file.size())));
        w.key("status").string(status_word(record.outcome));
        w.key("code");
        if (record.code) w.number(static_cast<long long>(*record.code));
        else w.null();
        w.key("message").utf8(record.message);
        w.key("notes").begin_array();
        for (const std::string& note : record.notes) w.utf8(note);
        w.end_array();
        std::string line = w.text();
        if (!record.fields.text().empty()) line += ", " + record.fields.text();
        std::printf("%s}\n", line.c_str());
        print_messages(command, record, json, verbosity);
        return;
    }
    // An input that gave nothing still has its line when there are several.
    const std::string file = one_line(record.file);
    if (record.lines.empty() && several) std::printf("%s: \n", file.c_str());
    for (const std::string& line : record.lines) {
        if (several) std::printf("%s: ", file.c_str());
        std::fwrite(line.data(), 1, line.size(), stdout);
        if (!record.raw || several) std::fputc('\n', stdout);
    }
    // The messages go to standard error, so that standard output holds
    // only what was read.
    print_messages(command, record, json, verbosity);
}

}  // namespace scantk_cli
