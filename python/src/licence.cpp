#include "licence.h"

namespace py = pybind11;

namespace scantk_py {

namespace {

// Element values are text of the card's character set, taken as Latin-1
// so that any byte reads.
py::str latin1(const std::string& s) { return py::bytes(s).attr("decode")("latin-1"); }

py::dict measure(const aamva::Measure& m) {
    py::dict d;
    d["value"] = m.value;
    d["unit"] = m.unit;
    return d;
}

py::list findings_list(const std::vector<aamva::Finding>& list) {
    py::list out;
    for (const aamva::Finding& f : list) {
        py::dict fd;
        fd["kind"] = aamva::finding_kind_name(f.kind);
        fd["severity"] = aamva::severity_name(f.severity);
        fd["category"] = aamva::category_name(f.category);
        fd["element"] = latin1(f.element);
        fd["message"] = latin1(f.message);
        out.append(std::move(fd));
    }
    return out;
}

}  // namespace

py::dict fields_dict(const aamva::Fields& f) {
    py::dict d;
    d["valid"] = f.valid;
    for (const aamva::FieldRow& row : aamva::field_rows(f)) {
        if (row.number) d[row.key] = *row.number;
        else d[row.key] = latin1(row.text);
    }
    if (f.height) d["height"] = measure(*f.height);
    if (f.weight) d["weight"] = measure(*f.weight);
    return d;
}

py::dict licence_dict(const aamva::Licence& l) {
    py::dict d;
    d["is_aamva"] = l.is_aamva;
    d["raw"] = py::bytes(l.raw);
    d["findings"] = findings_list(l.findings);
    d["failure"] = latin1(l.failure);
    if (!l.is_aamva) {
        d["header"] = py::none();
        d["subfiles"] = py::list();
        d["fields"] = py::none();
        return d;
    }
    const aamva::Header& h = l.header;
    py::dict header;
    header["element_separator"] = latin1(std::string(1, h.element_separator));
    header["record_separator"] = latin1(std::string(1, h.record_separator));
    header["segment_terminator"] = latin1(std::string(1, h.segment_terminator));
    header["file_type"] = latin1(h.file_type);
    header["issuer"] = latin1(h.issuer);
    header["version"] = h.version;
    header["jurisdiction_version"] = h.jurisdiction_version;
    header["entries"] = h.entries;
    d["header"] = header;
    py::list subfiles;
    for (const aamva::Subfile& s : l.subfiles) {
        py::dict sd;
        sd["type"] = latin1(s.type);
        sd["offset"] = s.offset;
        sd["length"] = s.length;
        sd["found_at"] = s.found_at >= 0 ? py::object(py::int_(s.found_at)) : py::object(py::none());
        sd["type_prefix"] = s.type_prefix;
        py::list elements;
        for (const aamva::Element& e : s.elements) {
            py::dict ed;
            ed["id"] = latin1(e.id);
            ed["name"] = e.name;
            ed["raw"] = latin1(e.raw);
            ed["value"] = latin1(e.value);
            elements.append(std::move(ed));
        }
        sd["elements"] = elements;
        subfiles.append(std::move(sd));
    }
    d["subfiles"] = subfiles;
    d["fields"] = fields_dict(l.fields);
    return d;
}

}  // namespace scantk_py
