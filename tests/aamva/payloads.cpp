#include "payloads.h"

#include <cstdio>

namespace aamva_test {

namespace {

std::string digits(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return buf;
}

std::string subfile_body(const SubfileText& s) {
    std::string body = s.type;
    for (std::size_t i = 0; i < s.elements.size(); ++i) body += s.elements[i] + (i + 1 < s.elements.size() ? "\n" : "");
    return body + "\r";
}

}  // namespace

std::string payload(int version, const std::string& issuer, const std::vector<SubfileText>& subfiles,
                    const std::string& file_type) {
    std::string head = "@\n\x1e\r" + file_type + issuer + digits(version, 2);
    if (version != 1) head += "00";
    head += digits(static_cast<int>(subfiles.size()), 2);
    std::size_t offset = head.size() + 10 * subfiles.size();
    std::string directory, bodies;
    for (const SubfileText& s : subfiles) {
        const std::string body = subfile_body(s);
        directory += s.type + digits(static_cast<int>(offset), 4) + digits(static_cast<int>(body.size()), 4);
        bodies += body;
        offset += body.size();
    }
    return head + directory + bodies;
}

std::vector<std::string> us_licence_elements() {
    return {"DCAD",          "DCBNONE",
            "DCDNONE",       "DBA07312030",
            "DCSDOE",        "DACJANE",
            "DADQUINN",      "DBD07312022",
            "DBB02291984",   "DBC2",
            "DAYBLU",        "DAU065 IN",
            "DAG12 MAIN ST", "DAIRICHMOND",
            "DAJVA",         "DAK232190000  ",
            "DAQT64235789",  "DCF2424244747474786102204",
            "DCGUSA",        "DDEN",
            "DDFN",          "DDGN"};
}

aamva::Licence parse_fixed(std::string_view payload) {
    aamva::ParseOptions options;
    options.today = kCheckDay;
    return aamva::parse(payload, options);
}

int count(const aamva::Licence& licence, aamva::FindingKind kind, const std::string& element) {
    int n = 0;
    for (const aamva::Finding& f : licence.findings)
        if (f.kind == kind && (element.empty() || f.element == element)) ++n;
    return n;
}

}  // namespace aamva_test
