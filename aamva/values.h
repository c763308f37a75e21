// Typed values of single data elements: pure functions of the stored text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "aamva.h"

namespace aamva {

enum class DateOrder { MonthDayYear, YearMonthDay };  // MMDDCCYY (USA), CCYYMMDD (Canada, version 1)

// The value without leading and trailing spaces.
std::string trimmed(std::string_view value);

// "1984-07-31" from eight digits in `order`; nullopt when the digits are
// not a calendar date in that order.
std::optional<std::string> iso_date(std::string_view value, DateOrder order);

// "male", "female", "not specified", "X"; nullopt for any other code.
std::optional<std::string> sex_name(std::string_view code);
// "black", "blue", ...; nullopt for a code the standard does not list.
std::optional<std::string> eye_colour_name(std::string_view code);
std::optional<std::string> hair_colour_name(std::string_view code);

// A height "068 IN" / "175 CM" (versions 2 on; digits alone are inches),
// or, in version 1, feet and inches "509", "5-09", "5'09".
std::optional<Measure> height(std::string_view value, int version);
// Digits, optionally followed by the unit ("180", "180 LB", "82 KG").
std::optional<Measure> weight(std::string_view value, const char* unit);

// A US ZIP code from nine digits ("12345", "12345-6789"), a Canadian
// postal code with its space ("K1A 0B1"); other codes as given, trimmed.
std::string postal_code(std::string_view value);

// "CAN" for the issuer numbers of Canadian provinces and territories,
// "USA" for the others.
std::string issuer_country(std::string_view issuer);

}  // namespace aamva
