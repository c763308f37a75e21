// Typed element values.
#include "values.h"

#include <cctype>
#include <cmath>

namespace aamva {

namespace {

bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

int number(std::string_view digits) {  // caller checked all_digits and a short length
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

int days_in_month(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

struct Code {
    const char* code;
    const char* name;
};

std::optional<std::string> look_up(const Code* table, std::size_t n, std::string_view code) {
    const std::string key = upper(trimmed(code));
    for (std::size_t i = 0; i < n; ++i)
        if (key == table[i].code) return std::string(table[i].name);
    return std::nullopt;
}

// Splits "068 IN" into digits and unit; both parts trimmed.
bool split_measure(std::string_view value, std::string& digits, std::string& unit) {
    const std::string v = trimmed(value);
    std::size_t i = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    digits = v.substr(0, i);
    unit = upper(trimmed(std::string_view(v).substr(i)));
    return !digits.empty() && digits.size() <= 4;
}

}  // namespace

std::string trimmed(std::string_view value) {
    std::size_t b = 0, e = value.size();
    while (b < e && value[b] == ' ') ++b;
    while (e > b && value[e - 1] == ' ') --e;
    return std::string(value.substr(b, e - b));
}

std::optional<std::string> iso_date(std::string_view value, DateOrder order) {
    const std::string v = trimmed(value);
    if (v.size() != 8 || !all_digits(v)) return std::nullopt;
    const std::string_view s(v);
    const bool mdy = order == DateOrder::MonthDayYear;
    const int year = number(mdy ? s.substr(4, 4) : s.substr(0, 4));
    const int month = number(mdy ? s.substr(0, 2) : s.substr(4, 2));
    const int day = number(mdy ? s.substr(2, 2) : s.substr(6, 2));
    if (year < 1000 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month)) return std::nullopt;
    char out[11];
    out[0] = static_cast<char>('0' + year / 1000);
    out[1] = static_cast<char>('0' + year / 100 % 10);
    out[2] = static_cast<char>('0' + year / 10 % 10);
    out[3] = static_cast<char>('0' + year % 10);
    out[4] = '-';
    out[5] = static_cast<char>('0' + month / 10);
    out[6] = static_cast<char>('0' + month % 10);
    out[7] = '-';
    out[8] = static_cast<char>('0' + day / 10);
    out[9] = static_cast<char>('0' + day % 10);
    out[10] = '\0';
    return std::string(out);
}

std::optional<Date> parse_date(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const std::string_view year = text.substr(0, 4), month = text.substr(5, 2), day = text.substr(8, 2);
    if (!all_digits(year) || !all_digits(month) || !all_digits(day)) return std::nullopt;
    const Date d{number(year), number(month), number(day)};
    if (!calendar_date(d)) return std::nullopt;
    return d;
}

bool calendar_date(const Date& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days_in_month(d.year, d.month);
}

std::optional<std::string> sex_name(std::string_view code) {
    static constexpr Code kSex[] = {{"1", "male"}, {"2", "female"}, {"9", "not specified"},
                                    {"M", "male"}, {"F", "female"}, {"X", "X"}};
    return look_up(kSex, std::size(kSex), code);
}

// Colours: the standard's three-letter codes, the spellings issuers use
// besides them (two-letter codes, BRN for BRO, ...) and the words.
std::optional<std::string> eye_colour_name(std::string_view code) {
    static constexpr Code kEyes[] = {
        {"BLK", "black"},      {"BK", "black"},        {"BLACK", "black"},
        {"BLU", "blue"},       {"BL", "blue"},         {"BLUE", "blue"},
        {"BRO", "brown"},      {"BRN", "brown"},       {"BR", "brown"},
        {"BROWN", "brown"},    {"GRY", "grey"},        {"GY", "grey"},
        {"GRAY", "grey"},      {"GREY", "grey"},       {"GRN", "green"},
        {"GN", "green"},       {"GREEN", "green"},     {"HAZ", "hazel"},
        {"HZ", "hazel"},       {"HAZEL", "hazel"},     {"MAR", "maroon"},
        {"MR", "maroon"},      {"MAROON", "maroon"},   {"PNK", "pink"},
        {"PK", "pink"},        {"PINK", "pink"},       {"DIC", "dichromatic"},
        {"DC", "dichromatic"}, {"MUL", "dichromatic"}, {"DICHROMATIC", "dichromatic"},
        {"UNK", "unknown"},    {"XXX", "unknown"},
    };
    return look_up(kEyes, std::size(kEyes), code);
}

std::optional<std::string> hair_colour_name(std::string_view code) {
    static constexpr Code kHair[] = {
        {"BAL", "bald"},    {"BA", "bald"},     {"BALD", "bald"},   {"BLK", "black"},    {"BK", "black"},
        {"BLACK", "black"}, {"BLN", "blond"},   {"BLOND", "blond"}, {"BLONDE", "blond"}, {"BRO", "brown"},
        {"BRN", "brown"},   {"BR", "brown"},    {"BROWN", "brown"}, {"GRY", "grey"},     {"GY", "grey"},
        {"GRAY", "grey"},   {"GREY", "grey"},   {"RED", "red"},     {"RD", "red"},       {"AUB", "red"},
        {"SDY", "sandy"},   {"SD", "sandy"},    {"SANDY", "sandy"}, {"WHI", "white"},    {"WH", "white"},
        {"WHT", "white"},   {"WHITE", "white"}, {"BLU", "blue"},    {"GRN", "green"},    {"ONG", "orange"},
        {"PLE", "purple"},  {"PNK", "pink"},    {"UNK", "unknown"}, {"XXX", "unknown"},
    };
    return look_up(kHair, std::size(kHair), code);
}

std::optional<std::string> name_suffix(std::string_view value) {
    static constexpr Code kSuffixes[] = {
        {"JR", "JR"},   {"JNR", "JR"},  {"SR", "SR"},     {"SNR", "SR"},  {"1ST", "1ST"}, {"2ND", "2ND"},
        {"3RD", "3RD"}, {"4TH", "4TH"}, {"5TH", "5TH"},   {"6TH", "6TH"}, {"7TH", "7TH"}, {"8TH", "8TH"},
        {"9TH", "9TH"}, {"I", "I"},     {"II", "II"},     {"III", "III"}, {"IV", "IV"},   {"V", "V"},
        {"VI", "VI"},   {"VII", "VII"}, {"VIII", "VIII"}, {"IX", "IX"},
    };
    std::string key = trimmed(value);
    while (!key.empty() && (key.back() == '.' || key.back() == ',')) key.pop_back();
    return look_up(kSuffixes, std::size(kSuffixes), key);
}

std::optional<std::string> truncation_name(std::string_view code) {
    static constexpr Code kTruncation[] = {{"T", "truncated"}, {"N", "not truncated"}, {"U", "unknown"}};
    return look_up(kTruncation, std::size(kTruncation), code);
}

std::string name_text(std::string_view value) {
    std::size_t b = 0, e = value.size();
    while (b < e && (value[b] == ' ' || value[b] == ',')) ++b;
    while (e > b && (value[e - 1] == ' ' || value[e - 1] == ',')) --e;
    return std::string(value.substr(b, e - b));
}

int inches_to_cm(int inches) { return static_cast<int>(std::lround(inches * 2.54)); }
int cm_to_inches(int cm) { return static_cast<int>(std::lround(cm / 2.54)); }
int pounds_to_kg(int pounds) { return static_cast<int>(std::lround(pounds * 0.45359237)); }
int kg_to_pounds(int kg) { return static_cast<int>(std::lround(kg / 0.45359237)); }

std::optional<Measure> height(std::string_view value, int version) {
    const std::string v = trimmed(value);
    if (version <= 1) {
        // Feet and inches: "509", "5-09", "5'09" or "5'09\"".
        std::string digits;
        bool feet_and_inches = true;
        for (char c : v) {
            if (c >= '0' && c <= '9') digits += c;
            else if (c != '-' && c != '\'' && c != '"' && c != ' ') feet_and_inches = false;
        }
        if (feet_and_inches && digits.size() == 3) {
            const int inches = number(std::string_view(digits).substr(1));
            if (inches < 12) return Measure{number(std::string_view(digits).substr(0, 1)) * 12 + inches, "in"};
        }
    }
    std::string digits, unit;
    if (!split_measure(v, digits, unit)) return std::nullopt;
    if (unit.empty() || unit == "IN") return Measure{number(digits), "in"};
    if (unit == "CM") return Measure{number(digits), "cm"};
    return std::nullopt;
}

std::optional<Measure> weight(std::string_view value, const char* unit) {
    std::string digits, given;
    if (!split_measure(value, digits, given)) return std::nullopt;
    if (!given.empty() && given != upper(unit) && !(given == "LBS" && std::string_view(unit) == "lb"))
        return std::nullopt;
    return Measure{number(digits), unit};
}

std::string postal_code(std::string_view value) {
    const std::string v = trimmed(value);
    if (v.size() == 9 && all_digits(v))
        return v.substr(5) == "0000" ? v.substr(0, 5) : v.substr(0, 5) + "-" + v.substr(5);
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (v.size() == 6 && letter(v[0]) && digit(v[1]) && letter(v[2]) && digit(v[3]) && letter(v[4]) && digit(v[5]))
        return v.substr(0, 3) + " " + v.substr(3);
    return v;
}

std::string issuer_country(std::string_view issuer) {
    const Issuer* found = find_issuer(issuer);
    return found == nullptr ? std::string() : std::string(found->country);
}

}  // namespace aamva
