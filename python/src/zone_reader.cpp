#include "zone_reader.h"

#include <string>

#include <pybind11/stl.h>

#include "library_error.h"
#include "mrz.h"

namespace py = pybind11;

namespace scantk_py {

namespace {

py::dict fields_of(const MrzFields& f) {
    py::dict d;
    d["document_code"] = f.document_code;
    d["issuing_state"] = f.issuing_state;
    d["primary_identifier"] = f.primary_identifier;
    d["secondary_identifier"] = f.secondary_identifier;
    d["document_number"] = f.document_number;
    d["nationality"] = f.nationality;
    d["birth_date"] = f.birth_date;
    d["sex"] = f.sex;
    d["expiry_date"] = f.expiry_date;
    d["optional_data"] = f.optional_data;
    d["optional_data_2"] = f.optional_data_2;
    return d;
}

py::list characters_of(const MrzLine& line) {
    py::list out;
    for (int i = 0; i < line.length; ++i) {
        const MrzCharacter& c = line.characters[i];
        py::list alternatives;
        for (int a = 0; a < MRZ_ALTERNATIVES && c.alternatives[a] != 0; ++a)
            alternatives.append(py::make_tuple(std::string(1, c.alternatives[a]), c.alternative_confidence[a]));
        py::dict d;
        d["value"] = std::string(1, c.value);
        d["read"] = std::string(1, c.read);
        d["confidence"] = c.confidence;
        d["alternatives"] = alternatives;
        out.append(d);
    }
    return out;
}

}  // namespace

py::dict read_mrz(const Page& page) {
    MrzResult r;
    int status;
    {
        py::gil_scoped_release unlocked;
        status = mrz_read(page.dib.get(), &r);
    }
    if (status != MRZ_OK) throw LibraryError("mrz", status, mrz_status_text(status));
    py::list lines, characters, checks, findings;
    for (int l = 0; l < r.line_count; ++l) {
        lines.append(std::string(r.lines[l].text));
        characters.append(characters_of(r.lines[l]));
    }
    for (int k = 0; k < MRZ_CHECK_COUNT; ++k) {
        const MrzCheck& c = r.checks[k];
        if (!c.present) continue;
        py::dict d;
        d["name"] = mrz_check_name(k);
        d["passed"] = c.passed != 0;
        d["digit"] = std::string(1, c.digit);
        d["computed"] = std::string(1, c.computed);
        d["repaired"] = c.repaired != 0;
        checks.append(d);
    }
    for (int i = 0; i < r.finding_count; ++i) {
        py::dict d;
        d["kind"] = mrz_finding_name(r.findings[i].kind);
        d["field"] = r.findings[i].field;
        d["message"] = r.findings[i].message;
        findings.append(d);
    }
    py::dict out;
    out["format"] = mrz_format_name(r.format);
    out["valid"] = r.valid != 0;
    out["confidence"] = r.confidence;
    out["lines"] = lines;
    out["characters"] = characters;
    out["fields"] = fields_of(r.fields);
    out["checks"] = checks;
    out["findings"] = findings;
    out["region"] = py::make_tuple(r.region.x, r.region.y, r.region.width, r.region.height);
    out["angle"] = r.region.angle;
    return out;
}

}  // namespace scantk_py
