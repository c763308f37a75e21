// Driver-licence text laid out like the North American card standard:
// a compliance header, a subfile directory and two subfiles ("DL" with the
// data elements, "ZV" with jurisdiction data that pads to the asked size).
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "support/fixtures.h"
#include "support/seeded_random.h"

namespace fixtures {
namespace {

const char* const kFamilyNames[] = {"SMITH", "JOHNSON",   "WILLIAMS", "BROWN",     "GARCIA", "MILLER",
                                    "DAVIS", "RODRIGUEZ", "MARTINEZ", "HERNANDEZ", "LOPEZ",  "WILSON"};
const char* const kGivenNames[] = {"JAMES",   "MARY",  "ROBERT", "PATRICIA",  "JOHN",    "JENNIFER",
                                   "MICHAEL", "LINDA", "DAVID",  "ELIZABETH", "WILLIAM", "SUSAN"};
const char* const kStreets[] = {"MAIN ST", "OAK AVE", "PINE RD", "MAPLE DR", "CEDAR LN", "ELM ST"};
const char* const kCities[] = {"SPRINGFIELD", "RIVERSIDE", "FAIRVIEW", "GREENVILLE", "MADISON", "CLINTON"};
const char* const kStates[] = {"VA", "OH", "TX", "CA", "NY", "FL", "WA", "IL"};

template <std::size_t N>
std::string pick(const char* const (&list)[N], SeededRandom& rng) {
    return list[rng.below(N)];
}

std::string digits(int n, SeededRandom& rng) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng.below(10));
    return s;
}

std::string date(int first_year, int years, SeededRandom& rng) {
    // Drawn one by one, year first: the order of a call's arguments is the
    // compiler's choice, and the same seed must give the same licence with
    // every compiler (the bundled sample and the seeded sets were made so).
    const std::uint32_t year = first_year + rng.below(static_cast<std::uint32_t>(years));
    const std::uint32_t day = rng.below(28) + 1;
    const std::uint32_t month = rng.below(12) + 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u%02u%04u", month, day, year);
    return buf;
}

std::string number4(std::size_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04zu", v % 10000);
    return buf;
}

// "DL" + elements separated by LF + CR.
std::string subfile(const char* type, const std::vector<std::pair<std::string, std::string>>& elements) {
    std::string s = type;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) s += '\n';
        s += elements[i].first + elements[i].second;
    }
    return s + '\r';
}

}  // namespace

std::string licence_data(int bytes, std::uint32_t seed) {
    SeededRandom rng(seed);
    const std::string state = pick(kStates, rng);
    // Values of two draws are drawn one by one, in the order the licences
    // were first made with: the operands of + are the compiler's to order.
    const std::string licence_digits = digits(8, rng);
    const char licence_letter = static_cast<char>('A' + rng.below(26));
    // clang-format off
    std::vector<std::pair<std::string, std::string>> dl = {
        {"DAQ", std::string(1, licence_letter) + licence_digits},
        {"DCS", pick(kFamilyNames, rng)},
        {"DAC", pick(kGivenNames, rng)},
        {"DBB", date(1940, 60, rng)},
        {"DBA", date(2027, 8, rng)},
    };
    // clang-format on
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> optional = {
        {"DAD", pick(kGivenNames, rng)},
        {"DBD", date(2018, 8, rng)},
        {"DBC", rng.below(2) ? "1" : "2"},
        {"DAY", rng.below(2) ? "BLU" : "BRO"},
        {"DAU", std::string("0") + std::to_string(60 + rng.below(16)) + " IN"},
        {"DAG", [&] { const std::string street = pick(kStreets, rng);
                      return std::to_string(1 + rng.below(9999)) + " " + street; }()},
        {"DAI", pick(kCities, rng)},
        {"DAJ", state},
        {"DAK", digits(5, rng) + "0000  "},
        {"DCF", digits(10, rng)},
        {"DCG", "USA"},
        {"DCA", "D"},
        {"DCB", "NONE"},
        {"DCD", "NONE"},
        {"DDE", "N"},
        {"DDF", "N"},
        {"DDG", "N"},
    };
    // clang-format on
    constexpr std::size_t kHeader = 21 + 2 * 10;   // compliance header and two directory entries
    constexpr std::size_t kZvMinimum = 2 + 3 + 1;  // "ZV" + "ZVA" + CR
    const auto target = static_cast<std::size_t>(bytes > 0 ? bytes : 0);
    for (const auto& element : optional) {
        auto trial = dl;
        trial.push_back(element);
        if (kHeader + subfile("DL", trial).size() + kZvMinimum > target) break;
        dl = std::move(trial);
    }
    const std::string dl_file = subfile("DL", dl);
    std::string filler;
    const std::size_t used = kHeader + dl_file.size() + kZvMinimum;
    while (filler.size() + used < target) filler += static_cast<char>('A' + rng.below(26));
    const std::string zv_file = subfile("ZV", {{"ZVA", filler}});

    std::string out = "@\n\x1e\rANSI 636000090002";
    out += "DL" + number4(kHeader) + number4(dl_file.size());
    out += "ZV" + number4(kHeader + dl_file.size()) + number4(zv_file.size());
    return out + dl_file + zv_file;
}

}  // namespace fixtures
