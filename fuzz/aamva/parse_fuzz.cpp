// aamva::parse on arbitrary bytes, and on arbitrary bytes behind a
// well-formed header (the first byte chooses), so that the subfile search,
// the separator choice, the names and the checks are reached at once. The
// parse keeps the payload whole, finds subfiles only inside it, and gives
// no element or field longer than what it was read from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "aamva.h"

namespace {

// A header of `version` with a DL and a ZV designator, the DL declared
// right behind it with the rest of the input as its data.
std::string with_header(int version, std::string_view rest, std::uint8_t separators) {
    static const char kSeparators[][4] = {"\n\x1e\r", "MOS", "0 5", ",\x1e\r"};
    std::string head = std::string("@") + kSeparators[separators % 4] + "ANSI 636014";
    char numbers[40];
    std::snprintf(numbers, sizeof numbers, "%02d%s02", version, version == 1 ? "" : "00");
    head += numbers;
    const std::size_t offset = head.size() + 20;
    std::snprintf(numbers, sizeof numbers, "DL%04zu%04zuZV%04zu0008", offset, std::min<std::size_t>(rest.size(), 9999),
                  std::min<std::size_t>(offset + rest.size(), 9999));
    return head + numbers + std::string(rest);
}

void check(const std::string& text, const aamva::ParseOptions& options) {
    const aamva::Licence l = aamva::parse(text, options);
    if (l.raw != text) std::abort();
    std::size_t longest = 0;
    for (const aamva::Subfile& s : l.subfiles) {
        if (s.found_at < -1 || s.found_at >= static_cast<int>(text.size())) std::abort();
        if (s.found_at < 0 && !s.elements.empty()) std::abort();
        for (const aamva::Element& e : s.elements) {
            if (e.id.size() != 3 || e.raw.size() > text.size() || e.value.size() > e.raw.size()) std::abort();
            longest = std::max(longest, e.value.size());
        }
    }
    // Field texts come from one element each, or from the fixed words and
    // issuer names (at most 32 characters); a postal code gains its hyphen.
    for (const aamva::FieldRow& row : aamva::field_rows(l.fields))
        if (row.text.size() > std::max<std::size_t>(longest + 1, 32)) std::abort();
    if (l.is_aamva && l.failure.empty() && l.fields.valid) {
        for (const aamva::Finding& f : l.findings)
            if (f.severity == aamva::Severity::Error) std::abort();
    }
    if (!l.is_aamva && (!l.findings.empty() || !l.subfiles.empty() || l.fields.valid)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    aamva::ParseOptions options;
    options.today = aamva::Date{2026, 6, 1};
    if (data[0] < 64) check(std::string(rest), options);
    else check(with_header(data[0] % 12, rest, static_cast<std::uint8_t>(data[0] >> 4)), options);
    return 0;
}
