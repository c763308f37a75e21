// aamva.h - the fields of a North American driving licence or identity
// card from the bytes of its PDF417 symbol (AAMVA DL/ID card design,
// versions 1 to 10).
//
// Link with -laamva (pkg-config scantk-aamva, or the CMake target
// scantk::aamva). parse() is a pure function: calls share nothing and may
// run concurrently.
//
// Payloads found on real cards are often faulty (wrong subfile offsets,
// missing separators, CR-LF line ends, trailing spaces). parse() reads what
// it can and lists each problem as a Finding instead of failing; a payload
// that does not carry the AAMVA header comes back with is_aamva false and
// its bytes in raw.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scantk_types.h"

namespace aamva {

// The header that opens every payload: "@", three separators, "ANSI " (or
// "AAMVA" on early cards), the issuer's identification number, versions and
// the number of subfiles.
struct Header {
    char element_separator = '\n';   // ends each data element (LF)
    char record_separator = '\x1e';  // RS
    char segment_terminator = '\r';  // ends each subfile (CR)
    std::string file_type;           // "ANSI " or "AAMVA"
    std::string issuer;              // six-digit issuer identification number
    int version = 0;                 // AAMVA version, 1..10 (0 = not read)
    int jurisdiction_version = 0;    // absent in version 1 (0)
    int entries = 0;                 // number of subfile designators
};

// One data element as it stands: its three-letter identifier, the name the
// standard gives it ("" for jurisdiction elements and unknown ones), the
// value exactly as stored and the value with padding spaces removed.
struct Element {
    std::string id;
    std::string name;
    std::string raw;
    std::string value;
};

// A subfile designator of the header and what was found at it.
struct Subfile {
    std::string type;   // "DL", "ID" or a jurisdiction subfile "Z?"
    int offset = 0;     // as declared in the header
    int length = 0;     // as declared in the header
    int found_at = -1;  // where the subfile really starts (-1 = not found)
    std::vector<Element> elements;
};

enum class FindingKind {
    BadHeader,       // a header part is missing or malformed
    BadOffset,       // a subfile is not where its designator says, or runs past the end
    UnknownElement,  // an identifier the standard does not define for this version
    MissingElement,  // a mandatory element of this version is absent
    BadDate,         // a date that is not a calendar date in the expected order
    BadValue,        // a coded value (sex, colour, height, weight) that is not one of its codes
};

// "bad_header", "bad_offset", "unknown_element", "missing_element",
// "bad_date", "bad_value".
SCANTK_EXPORT const char* finding_kind_name(FindingKind kind);

struct Finding {
    FindingKind kind;
    std::string element;  // element identifier or subfile type it concerns, may be empty
    std::string message;  // one line of English
};

struct Measure {
    int value = 0;
    std::string unit;  // "in" or "cm" for heights, "lb" or "kg" for weights
};

// The holder's fields, typed where the standard codes them. Dates are ISO
// 8601 ("1984-07-31"); a date that could not be read is absent (and listed
// as a finding).
struct Fields {
    std::optional<std::string> full_name;  // the single name element of version 1 (DAA)
    std::optional<std::string> family_name;
    std::optional<std::string> given_name;
    std::optional<std::string> middle_name;
    std::optional<std::string> name_suffix;
    std::optional<std::string> name_prefix;
    std::optional<std::string> date_of_birth;
    std::optional<std::string> sex;         // "male", "female" or "not specified"
    std::optional<std::string> eye_colour;  // "blue", "brown", ...
    std::optional<std::string> hair_colour;
    std::optional<Measure> height;
    std::optional<Measure> weight;
    std::optional<std::string> street;
    std::optional<std::string> street_2;
    std::optional<std::string> city;
    std::optional<std::string> jurisdiction;  // state or province code
    std::optional<std::string> postal_code;   // "12345", "12345-6789", "K1A 0B1"
    std::optional<std::string> country;       // "USA" or "CAN"
    std::optional<std::string> licence_number;
    std::optional<std::string> document_discriminator;
    std::optional<std::string> expiry_date;
    std::optional<std::string> issue_date;
};

struct Licence {
    bool is_aamva = false;
    std::string raw;  // the payload's bytes, always kept
    Header header;
    std::vector<Subfile> subfiles;
    Fields fields;  // from the first DL (else ID) subfile
    std::vector<Finding> findings;
};

// Parses a payload (any bytes; nothing is assumed about termination).
SCANTK_EXPORT Licence parse(std::string_view payload);

// The fields as labelled text rows, in a fixed order, present fields only:
// key ("date_of_birth"), label ("Date of birth") and text ("1984-07-31";
// heights and weights as "68 in", "82 kg").
struct FieldRow {
    const char* key;
    const char* label;
    std::string text;
};
SCANTK_EXPORT std::vector<FieldRow> field_rows(const Fields& fields);

}  // namespace aamva
