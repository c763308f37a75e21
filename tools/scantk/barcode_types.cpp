#include "barcode_types.h"

#include <algorithm>
#include <cctype>

#include "stripelon.h"

namespace scantk_cli {

namespace {

struct Named {
    const char* name;
    int type;
};

// In the order "any" tries them.
constexpr Named kTypes[] = {{"ean13", STP_EAN13}, {"code128", STP_CODE128}, {"code39", STP_CODE39}, {"itf", STP_ITF}};

}  // namespace

bool parse_types(const std::string& text, std::vector<int>& types, std::string& error) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t at = 0;
    while (at <= lower.size()) {
        const std::size_t comma = std::min(lower.find(',', at), lower.size());
        std::string name = lower.substr(at, comma - at);
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());  // "EAN-13", "Code-128"
        bool known = false;
        if (name == "any") {
            for (const Named& t : kTypes)
                if (std::find(types.begin(), types.end(), t.type) == types.end()) types.push_back(t.type);
            known = true;
        }
        for (const Named& t : kTypes)
            if (name == t.name) {
                if (std::find(types.begin(), types.end(), t.type) != types.end()) {
                    error = "--type names " + name + " twice";
                    return false;
                }
                types.push_back(t.type);
                known = true;
            }
        if (!known) {
            error = "--type takes any, ean13, itf, code39 or code128 (comma-separated), not '" +
                    text.substr(at, comma - at) + "'";
            return false;
        }
        at = comma + 1;
    }
    return true;
}

const char* type_name(int type) {
    for (const Named& t : kTypes)
        if (t.type == type) return t.name;
    return "unknown";
}

}  // namespace scantk_cli
