// Names. Version 1 has a single name element, DAA, which issuers write
// "FAMILY,GIVEN,MIDDLE,SUFFIX" or, without commas, "GIVEN MIDDLE FAMILY";
// versions 2 and 3 give first and middle names together in DCT, and some
// issuers of later versions put them together in DAC.
#include "names.h"

#include <string>
#include <vector>

#include "values.h"

namespace aamva {

namespace {

std::optional<std::string> name_of(const Subfile& s, const char* id) {
    for (const Element& e : s.elements)
        if (e.id == id) {
            std::string name = name_text(e.value);
            if (name.empty()) return std::nullopt;
            return name;
        }
    return std::nullopt;
}

std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t cut = text.find(by, start);
        const std::size_t end = cut == std::string::npos ? text.size() : cut;
        std::string part = name_text(std::string_view(text).substr(start, end - start));
        if (!part.empty() || by == ',') parts.push_back(std::move(part));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) out += (out.empty() ? "" : " ") + words[i];
    return out;
}

// A suffix where a middle name could also stand: a single letter is taken
// for an initial, not for the numerals I and V.
bool clear_suffix(const std::string& word) { return word.size() > 1 && name_suffix(word).has_value(); }

void set(std::optional<std::string>& field, const std::string& value) {
    if (!field && !value.empty()) field = value;
}

// "GIVEN MIDDLE..." (spaces or commas): the first name and the rest.
void split_given(const std::string& names, Fields& f) {
    const std::size_t cut = names.find_first_of(" ,");
    set(f.given_name, name_text(std::string_view(names).substr(0, cut)));
    if (cut != std::string::npos) set(f.middle_name, name_text(std::string_view(names).substr(cut + 1)));
}

void split_full_name(const std::string& full, Fields& f) {
    if (full.find(',') != std::string::npos) {
        std::vector<std::string> parts = split(full, ',');
        set(f.family_name, parts[0]);
        if (parts.size() == 2) {
            // "FAMILY,GIVEN MIDDLE [SUFFIX]"
            std::vector<std::string> words = split(parts[1], ' ');
            if (words.size() > 1 && clear_suffix(words.back())) {
                set(f.name_suffix, *name_suffix(words.back()));
                words.pop_back();
            }
            if (!words.empty()) set(f.given_name, words[0]);
            set(f.middle_name, joined(words, 1, words.size()));
            return;
        }
        if (parts.size() > 1) set(f.given_name, parts[1]);
        if (parts.size() == 3 && clear_suffix(parts[2])) {
            set(f.name_suffix, *name_suffix(parts[2]));
            return;
        }
        if (parts.size() > 2) set(f.middle_name, parts[2]);
        if (parts.size() > 3) set(f.name_suffix, name_suffix(parts[3]).value_or(parts[3]));
        return;
    }
    // "GIVEN MIDDLE FAMILY [SUFFIX]": the family name last.
    std::vector<std::string> words = split(full, ' ');
    if (words.size() > 2 && clear_suffix(words.back())) {
        set(f.name_suffix, *name_suffix(words.back()));
        words.pop_back();
    }
    if (words.empty()) return;
    set(f.family_name, words.back());
    if (words.size() > 1) set(f.given_name, words[0]);
    set(f.middle_name, joined(words, 1, words.size() - 1));
}

}  // namespace

void read_names(const Subfile& s, int version, Fields& f) {
    f.family_name = name_of(s, version == 1 ? "DAB" : "DCS");
    f.given_name = name_of(s, "DAC");
    f.middle_name = name_of(s, "DAD");
    if (version == 1) f.name_prefix = name_of(s, "DAF");
    // A first name element holding several names, with no middle name element.
    if (f.given_name && !f.middle_name && f.given_name->find_first_of(" ,") != std::string::npos) {
        const std::string names = *f.given_name;
        f.given_name.reset();
        split_given(names, f);
    }
    if (auto given = name_of(s, "DCT")) split_given(*given, f);
    f.full_name = name_of(s, "DAA");
    if (f.full_name) split_full_name(*f.full_name, f);
    // Cards that keep the version 1 family name element in a later version.
    if (!f.family_name) f.family_name = name_of(s, "DAB");
}

}  // namespace aamva
