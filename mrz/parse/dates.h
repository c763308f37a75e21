// The zone's dates, YYMMDD, as calendar dates. The zone gives no century:
// a birth date is taken as the latest one not after the day of reading,
// an expiry date as the latest one at most 20 years after it (no document
// is valid longer), and a birth date that would then follow the expiry
// goes back a century.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mrz {

struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator<=(const Date& o) const {
        return year != o.year ? year < o.year : month != o.month ? month < o.month : day <= o.day;
    }
};

// Whether the year, month and day make a calendar date.
bool is_calendar_date(const Date& date);

// The two dates of a document read on `today`. Either is nothing when its
// six characters are not digits or make no calendar date.
struct DocumentDates {
    std::optional<Date> birth;
    std::optional<Date> expiry;
};
DocumentDates document_dates(std::string_view birth, std::string_view expiry, const Date& today);

// "1974-08-12".
std::string iso_date(const Date& date);

// Today's date (UTC) from the system clock.
Date today_utc();

}  // namespace mrz
