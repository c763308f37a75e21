// Parse time per payload: aamva::parse (header, subfile search, fields and
// checks) on the payload shapes cards carry. It runs after every PDF417
// read, which takes milliseconds; the parse should take microseconds.
//
//   bench_parse_bench [--benchmark_filter=REGEX]
//
// Shapes: the fixtures' version 9 licences of 300 and 1200 bytes (every
// element where the directory says), a version 10 licence with a
// jurisdiction subfile, a version 1 licence named by spaces, and the
// faulty ones that make the parser search: a subfile without its type at
// a wrong offset, separators declared as letters, a header with no
// designator, text that is not AAMVA at all, and 100 kB where 99
// designated subfiles are looked for and none is found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "aamva.h"
#include "support/fixtures.h"

namespace {

const std::string kElements =
    "DCAD\nDCBNONE\nDCDNONE\nDBA07312030\nDCSDOE\nDACJANE\nDADQUINN\nDBD07312022\nDBB02291984\nDBC2\nDAYBLU\n"
    "DAU065 IN\nDAG12 MAIN ST\nDAIRICHMOND\nDAJVA\nDAK232190000  \nDAQT64235789\nDCF2424244747474786102204\n"
    "DCGUSA\nDDEN\nDDFN\nDDGN\r";

std::string digits(std::size_t value, int width) {
    std::string n = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - std::min<std::size_t>(n.size(), 4), '0') + n;
}

// A header declaring the bodies in order, the first `offset_error` bytes
// away from where it really starts.
std::string payload(const std::string& separators, int version, const std::vector<std::string>& bodies,
                    int offset_error = 0) {
    std::string head = "@" + separators + "ANSI 636000" + digits(static_cast<std::size_t>(version), 2) +
                       (version == 1 ? "" : "00") + digits(bodies.size(), 2);
    std::size_t offset = head.size() + 10 * bodies.size();
    std::string designators, data;
    for (const std::string& body : bodies) {
        const std::string type = body.compare(0, 2, "ZV") == 0 ? "ZV" : "DL";
        designators += type + digits(offset + (data.empty() ? static_cast<std::size_t>(offset_error) : 0), 4) +
                       digits(body.size(), 4);
        data += body;
        offset += body.size();
    }
    return head + designators + data;
}

std::string v10_with_jurisdiction() { return payload("\n\x1e\r", 10, {"DL" + kElements, "ZVZVA01\r"}); }

std::string v1_by_spaces() {
    return payload("\n\x1e\r", 1,
                   {"DLDAAJOHN PAUL SMITH JR\nDAQ1234\nDAG1 ELM ST\nDAIMADISON\nDAJVA\nDAK23219\nDBA20300101\n"
                    "DBB19700228\nDBD20200101\nDBCM\nDAU509\nDAW180\r"});
}

std::string no_type_wrong_offset() { return payload("\n\x1e\r", 9, {kElements}, 16); }

std::string letter_separators() { return payload("MOS", 8, {"DL" + kElements}); }

// 99 DL designators and 100 kB of lines that start like elements and are
// none: each designator is looked for in vain, in the data and without a
// type.
std::string nothing_to_find() {
    std::string head = "@\n\x1e\rANSI 636000090099";
    for (int i = 0; i < 99; ++i) head += "DL" + digits(static_cast<std::size_t>(1011 + i), 4) + "0100";
    for (int i = 0; i < 25000; ++i) head += "\nZZZ";
    return head;
}

std::string no_designator() { return payload("\n\x1e\r", 9, {}) + "DL" + kElements; }

void parse(benchmark::State& state, const std::string& payload) {
    aamva::ParseOptions options;
    options.today = aamva::Date{2026, 6, 1};
    for (auto _ : state) {
        aamva::Licence l = aamva::parse(payload, options);
        benchmark::DoNotOptimize(l);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
    state.counters["bytes"] = static_cast<double>(payload.size());
}

const bool registered = [] {
    const std::vector<std::pair<const char*, std::string>> shapes = {
        {"fixture_v9_300_bytes", fixtures::licence_data(300, 1)},
        {"fixture_v9_1200_bytes", fixtures::licence_data(1200, 1)},
        {"v10_with_jurisdiction_subfile", v10_with_jurisdiction()},
        {"v1_name_by_spaces", v1_by_spaces()},
        {"no_type_wrong_offset", no_type_wrong_offset()},
        {"separators_as_letters", letter_separators()},
        {"no_designator", no_designator()},
        {"not_aamva", std::string(400, 'x')},
        {"99_designators_nothing_to_find_100kB", nothing_to_find()},
    };
    for (const auto& [name, payload] : shapes)
        benchmark::RegisterBenchmark((std::string("parse/") + name).c_str(), parse, payload)
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
