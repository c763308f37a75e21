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

}  // namespace

py::dict fields_dict(const aamva::Fields& f) {
    py::dict d;
    for (const aamva::FieldRow& row : aamva::field_rows(f)) d[row.key] = latin1(row.text);
    if (f.height) d["height"] = measure(*f.height);
    if (f.weight) d["weight"] = measure(*f.weight);
    return d;
}

py::dict licence_dict(const aamva::Licence& l) {
    py::dict d;
    d["is_aamva"] = l.is_aamva;
    d["raw"] = py::bytes(l.raw);
    py::list findings;
    for (const aamva::Finding& f : l.findings) {
        py::dict fd;
        fd["kind"] = aamva::finding_kind_name(f.kind);
        fd["element"] = latin1(f.element);
        fd["message"] = latin1(f.message);
        findings.append(std::move(fd));
    }
    d["findings"] = findings;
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
