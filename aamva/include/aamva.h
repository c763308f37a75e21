// aamva.h - the fields of a North American driving licence or identity
// card from the bytes of its PDF417 symbol (AAMVA DL/ID card design,
// versions 1 to 11).
//
// Link with -laamva (pkg-config scantk-aamva, or the CMake target
// scantk::aamva). parse() depends on nothing but its arguments (and, when
// the caller gives no date to check against, the clock): calls share
// nothing and may run concurrently.
//
// Payloads found on real cards are often faulty (wrong subfile offsets and
// lengths, subfiles without their type, separators written as letters,
// CR-LF line ends, trailing spaces). parse() reads what it can and lists
// each problem as a Finding instead of failing; what the checks a verifier
// makes find (expiry, the order of the dates, the issuer's jurisdiction
// and formats) are findings of the same list, told apart by their
// category. A payload that
// does not carry the AAMVA header comes back with is_aamva false and its
// bytes in raw; one that carries it but gives no field says why in failure.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scantk_types.h"

namespace aamva {

// The header that opens every payload: "@", three separators, "ANSI " (or
// "AAMVA" on early cards), the issuer's identification number, versions and
// the number of subfiles. The separators are those the data was read with:
// the declared ones, or LF, RS and CR where the declared ones could not be
// (a "separators" finding then names the declared ones).
struct Header {
    char element_separator = '\n';   // ends each data element (LF)
    char record_separator = '\x1e';  // RS
    char segment_terminator = '\r';  // ends each subfile (CR)
    std::string file_type;           // "ANSI " or "AAMVA"
    std::string issuer;              // six-digit issuer identification number
    int version = 0;                 // AAMVA version, 1..11 (0 = not read)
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
    std::string type;         // "DL", "ID" or a jurisdiction subfile "Z?"
    int offset = 0;           // as declared in the header
    int length = 0;           // as declared in the header
    int found_at = -1;        // where the subfile really starts (-1 = not found)
    bool type_prefix = true;  // false when its data starts without the two-letter type
    std::vector<Element> elements;
};

// Each kind with its severity. "error": the document fails a test a
// verifier relies on, and fields.valid is false. "warning": the payload
// departs from the standard, or something is unusual, but what was read
// stands. The kinds up to BadValue describe the payload (category
// "payload"); the others are the verifier's checks of the fields read
// (category "check").
enum class FindingKind {
    BadHeader,             // warning: a header part is missing or malformed
    BadOffset,             // warning: a subfile is not where its designator says, or runs past the end
    BadLength,             // warning: a subfile's declared length disagrees with its data
    NoTypePrefix,          // warning: a subfile's data does not start with its type
    Separators,            // warning: the declared separators were not usable; LF, RS, CR were used
    UnknownElement,        // warning: an identifier the standard does not define for this version
    MissingElement,        // error: a mandatory element of this version is absent
    BadDate,               // error: a date that does not exist (warning: one read in the other order)
    BadValue,              // warning: a coded value (sex, colour, height, ...) that is not one of its codes
    Expired,               // error: the expiry date is before the day of the check
    BirthAfterIssue,       // error: the holder was born after the document was issued
    IssueAfterExpiry,      // error: the document was issued after it expired
    ImplausibleAge,        // error: the holder is not yet born, or older than 120 years
    JurisdictionMismatch,  // warning: the address's jurisdiction, or the country element, is not the issuer's
    IdNumberFormat,        // warning: the ID number does not follow the issuer's published format
};

// "bad_header", "bad_offset", "bad_length", "no_type_prefix",
// "separators", "unknown_element", "missing_element", "bad_date",
// "bad_value", "expired", "birth_after_issue", "issue_after_expiry",
// "implausible_age", "jurisdiction_mismatch", "id_number_format".
SCANTK_EXPORT const char* finding_kind_name(FindingKind kind);

enum class Severity { Warning, Error };

// "warning", "error".
SCANTK_EXPORT const char* severity_name(Severity severity);

// What a finding is about: a fault of the payload itself, or the result
// of a verifier's check of the fields read.
enum class Category { Payload, Check };

// "payload", "check".
SCANTK_EXPORT const char* category_name(Category category);

struct Finding {
    FindingKind kind;
    std::string element;  // element identifier or subfile type it concerns, may be empty
    std::string message;  // one line of English
    Severity severity = Severity::Warning;
    Category category = Category::Payload;
};

struct Measure {
    int value = 0;
    std::string unit;  // "in" or "cm" for heights, "lb" or "kg" for weights
};

// The holder's fields, typed where the standard codes them. Dates are ISO
// 8601 ("1984-07-31"); a date that could not be read is absent (and listed
// as a finding). Names have trailing commas and blanks removed.
struct Fields {
    bool valid = false;                    // read, and no finding of severity "error"
    std::optional<std::string> full_name;  // the single name element of version 1 (DAA)
    std::optional<std::string> family_name;
    std::optional<std::string> given_name;
    std::optional<std::string> middle_name;
    std::optional<std::string> name_suffix;  // "JR", "SR", "1ST".."9TH", "I".."IX" when coded so
    std::optional<std::string> name_prefix;
    // Whether the issuer shortened the name to fit: "truncated", "not
    // truncated" or "unknown" (DDE, DDF, DDG).
    std::optional<std::string> family_name_truncation;
    std::optional<std::string> given_name_truncation;
    std::optional<std::string> middle_name_truncation;
    std::optional<std::string> date_of_birth;
    std::optional<std::string> sex;         // "male", "female", "not specified" or "X"
    std::optional<std::string> eye_colour;  // "blue", "brown", ... whatever code the card uses
    std::optional<std::string> hair_colour;
    std::optional<Measure> height;  // as the card gives it
    std::optional<Measure> weight;
    std::optional<int> height_in;  // the height in both units, whole inches and centimetres
    std::optional<int> height_cm;
    std::optional<int> weight_lb;  // the weight in both units, whole pounds and kilograms
    std::optional<int> weight_kg;
    std::optional<std::string> street;
    std::optional<std::string> street_2;
    std::optional<std::string> city;
    std::optional<std::string> jurisdiction;  // state or province code of the address
    std::optional<std::string> postal_code;   // "12345", "12345-6789", "K1A 0B1"
    std::optional<std::string> country;       // "USA", "CAN" or "MEX": DCG, else the issuer's
    std::optional<std::string> issuer;        // the issuing jurisdiction's name, from the issuer number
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
    Fields fields;                  // from the first DL (else ID) subfile
    std::string failure;            // why an AAMVA payload gave no field ("" when it gave some)
    std::vector<Finding> findings;  // the payload's faults, then what the verifier's checks found
};

struct Date {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

// The calendar date of "2026-01-31"; nullopt for any other text or a day
// the calendar does not have.
SCANTK_EXPORT std::optional<Date> parse_date(std::string_view iso);

struct ParseOptions {
    // The date the expiry and the holder's age are checked against (a
    // calendar date); when absent, today's date (UTC) from the clock.
    std::optional<Date> today;
};

// Parses a payload (any bytes; nothing is assumed about termination).
SCANTK_EXPORT Licence parse(std::string_view payload, const ParseOptions& options = {});

// The issuing jurisdiction of an issuer identification number, from the
// standard's table: name ("Virginia"), code ("VA") and country ("USA",
// "CAN", "MEX"); null for a number not in the table.
struct Issuer {
    const char* number;
    const char* name;
    const char* jurisdiction;
    const char* country;
};
SCANTK_EXPORT const Issuer* find_issuer(std::string_view number);

// The fields as labelled text rows, in a fixed order, present fields only:
// key ("date_of_birth"), label ("Date of birth") and text ("1984-07-31";
// heights and weights as "68 in", "82 kg"). Rows of whole numbers
// (height_cm, ...) also carry the number.
struct FieldRow {
    const char* key;
    const char* label;
    std::string text;
    std::optional<int> number;
};
SCANTK_EXPORT std::vector<FieldRow> field_rows(const Fields& fields);

}  // namespace aamva
