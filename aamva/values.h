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

// A day the calendar has, in the years 1 to 9999.
bool calendar_date(const Date& date);

// "male", "female", "not specified", "X"; nullopt for any other code.
std::optional<std::string> sex_name(std::string_view code);
// "black", "blue", ... for the standard's codes and the other spellings
// issuers write ("BRN", "BR", "BROWN"); nullopt for any other text.
std::optional<std::string> eye_colour_name(std::string_view code);
std::optional<std::string> hair_colour_name(std::string_view code);

// "JR", "SR", "1ST".."9TH", "I".."IX" (a trailing period dropped); nullopt
// for any other suffix.
std::optional<std::string> name_suffix(std::string_view value);

// "truncated", "not truncated", "unknown" for T, N, U.
std::optional<std::string> truncation_name(std::string_view code);

// A name without leading and trailing blanks and commas.
std::string name_text(std::string_view value);

// Whole units, rounded to the nearest.
int inches_to_cm(int inches);
int cm_to_inches(int cm);
int pounds_to_kg(int pounds);
int kg_to_pounds(int kg);

// A height "068 IN" / "175 CM" (versions 2 on; digits alone are inches),
// or, in version 1, feet and inches "509", "5-09", "5'09".
std::optional<Measure> height(std::string_view value, int version);
// Digits, optionally followed by the unit ("180", "180 LB", "82 KG").
std::optional<Measure> weight(std::string_view value, const char* unit);

// A US ZIP code from nine digits ("12345", "12345-6789"), a Canadian
// postal code with its space ("K1A 0B1"); other codes as given, trimmed.
std::string postal_code(std::string_view value);

// The country of the issuer number ("USA", "CAN", "MEX"); "" for a number
// the standard's table does not hold.
std::string issuer_country(std::string_view issuer);

}  // namespace aamva
