#include "parse/dates.h"

#include <chrono>
#include <cstdio>

namespace mrz {

namespace {

constexpr int kLongestValidityYears = 20;

struct TwoDigitDate {
    int yy, month, day;
};

std::optional<TwoDigitDate> digits_of(std::string_view six) {
    if (six.size() != 6) return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        if (six[static_cast<std::size_t>(i)] < '0' || six[static_cast<std::size_t>(i)] > '9') return std::nullopt;
        v[i] = six[static_cast<std::size_t>(i)] - '0';
    }
    return TwoDigitDate{v[0] * 10 + v[1], v[2] * 10 + v[3], v[4] * 10 + v[5]};
}

// The latest date with the two-digit year that is not after `limit`.
Date latest_not_after(const TwoDigitDate& d, const Date& limit) {
    int year = limit.year - ((limit.year % 100 - d.yy + 100) % 100);
    Date date{year, d.month, d.day};
    if (!(date <= limit)) date.year -= 100;
    return date;
}

}  // namespace

bool is_calendar_date(const Date& d) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.month < 1 || d.month > 12 || d.day < 1) return false;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
    return d.day <= days;
}

DocumentDates document_dates(std::string_view birth, std::string_view expiry, const Date& today) {
    DocumentDates out;
    const auto b = digits_of(birth);
    const auto e = digits_of(expiry);
    if (e) {
        const Date limit{today.year + kLongestValidityYears, today.month, today.day};
        const Date date = latest_not_after(*e, limit);
        if (is_calendar_date(date)) out.expiry = date;
    }
    if (b) {
        Date date = latest_not_after(*b, today);
        if (out.expiry && !(date <= *out.expiry)) date.year -= 100;
        if (is_calendar_date(date)) out.birth = date;
    }
    return out;
}

std::string iso_date(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

Date today_utc() {
    using namespace std::chrono;
    const year_month_day ymd{floor<days>(system_clock::now())};
    return {static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

}  // namespace mrz
