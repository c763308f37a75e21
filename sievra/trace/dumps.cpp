#include "trace/dumps.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/dib.h"
#include "core/library_state.h"
#include "reading/conversions.h"
#include "reading/criteria.h"
#include "trace/byte_writer.h"

namespace sievra {
namespace {

// 0 with `on` set, or -4 when the global lock fails.
int tracing_state(bool& on) {
    on = false;
    if (!library().loaded) return 0;
    return read_tracing(on) ? 0 : -4;
}

// A full file name, or empty when it does not fit kMaxPathChars.
std::string file_name(const std::string& prefix, const char* suffix) {
    if (prefix.empty()) return {};
    std::string name = prefix + suffix;
    return name.size() < kMaxPathChars ? name : std::string{};
}

void write_binary(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (path.empty()) return;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void write_text(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) return;
    std::fputs(text.c_str(), f);
    std::fclose(f);
}

void write_bmp(const std::string& path, const BITMAPINFOHEADER* dib) {
    if (!path.empty() && dib != nullptr) common::write_bmp_file(path.c_str(), dib);
}

__attribute__((format(printf, 2, 3))) void append(std::string& out, const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) out.append(line, static_cast<std::size_t>(n) < sizeof line ? n : sizeof line - 1);
}

void put_version(ByteWriter& w) { w.raw(kLibraryVersion, std::strlen(kLibraryVersion) + 1); }

void put_frame(ByteWriter& w, const SystemFrame& f) {
    w.f32(f.u1.x);
    w.f32(f.u1.y);
    w.f32(f.u2.x);
    w.f32(f.u2.y);
    w.f32(f.o.x);
    w.f32(f.o.y);
    w.u8(f.originFlag);
    w.zeros(3);
}

void put_region(ByteWriter& w, const PixelRegion& r) {
    w.i32(r.x);
    w.i32(r.y);
    w.i32(r.width);
    w.i32(r.height);
}

void put_criteria(ByteWriter& w, const Criteria& c) {
    w.i32(c.mode);
    w.i32(c.bitCount);
    w.i32(c.side);
    w.i32(c.method);
    w.f32(c.scoreThreshold);
    w.f32(c.darkRatio);
    w.f32(c.minHoleShare);
    w.i32(c.minContrast);
    w.f32(c.scaleTolerance);
    w.f32(c.minCorrelation);
    w.f32(c.maxMeanDiff);
    w.f32(c.maxSdDiff);
    w.f32(c.maxDistanceMm);
}

void put_box(ByteWriter& w, const CharBox& b) {
    w.i32(b.y0);
    w.i32(b.y1);
    w.i32(b.x0);
    w.i32(b.x1);
    w.u8(b.code);
    w.zeros(3);
}

void put_hole_set(ByteWriter& w, const HoleSet& s) {
    const int count = s.count < 0 ? 0 : s.count > kMaxHoles ? kMaxHoles : s.count;
    w.i32(count);
    if (count == 0) return;
    w.i32(s.lightAverage);
    w.i32(s.darkAverage);
    for (int i = 0; i < count; ++i) {
        const HoleRecord& h = s.holes[i];
        w.i32(h.value);
        w.i32(h.x);
        w.i32(h.y);
        w.u8(h.kind);
        w.zeros(3);
    }
    for (int i = 0; i < count; ++i) {
        const HoleCandidate& c = s.candidates[i];
        w.f32(c.meanImage);
        w.f32(c.sdImage);
        w.f32(c.meanTemplate);
        w.f32(c.sdTemplate);
        w.i32(c.x0);
        w.i32(c.x1);
        w.i32(c.y0);
        w.i32(c.y1);
        w.f32(c.correlation);
    }
}

void append_frame(std::string& out, const SystemFrame& f) {
    append(out, "      u1 = [%f, %f]\n", f.u1.x, f.u1.y);
    append(out, "      u2 = [%f, %f]\n", f.u2.x, f.u2.y);
    append(out, "      o  = [%f, %f]\n", f.o.x, f.o.y);
}

void append_region(std::string& out, const char* lead, const PixelRegion& r) {
    append(out, "%s[x=%d, y=%d, width=%d, height=%d]\n", lead, r.x, r.y, r.width, r.height);
}

}  // namespace

std::string trace_prefix(const char* folder, std::int32_t proc_number, std::int32_t read_number) {
    char name[kMaxPathChars];
    const int n = read_number < 0
                      ? std::snprintf(name, sizeof name, "%s/F%05d_", folder, proc_number)
                      : std::snprintf(name, sizeof name, "%s/F%05d_C%05d_", folder, proc_number, read_number);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof name) return {};
    return name;
}

int dump_inputs(std::int32_t proc_number, const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back) {
    bool on = false;
    if (tracing_state(on) != 0) return -4;
    if (!on) return 0;
    const std::string prefix = trace_prefix(library().traceFolder, proc_number, -1);
    write_bmp(file_name(prefix, "imgF.bmp"), front);
    write_bmp(file_name(prefix, "imgB.bmp"), back);
    return 0;
}

std::vector<std::uint8_t> document_dump_bytes(const DocProcInstance& proc) {
    ByteWriter w;
    put_version(w);
    w.i32(proc.mode);
    w.i32(proc.bitCount);
    w.i32(proc.patternSide);
    w.i32(proc.defaultMethod);
    w.u8(proc.patternPresent);
    w.i32(proc.procNumber);
    const PatternRecord& p = proc.pattern;
    w.i32(p.threshold);
    w.i32(p.lightCount);
    for (const Band& b : p.light) {
        w.i32(b.first);
        w.i32(b.last);
    }
    w.i32(p.darkCount);
    for (const Band& b : p.dark) {
        w.i32(b.first);
        w.i32(b.last);
    }
    put_frame(w, proc.frontSystem);
    put_frame(w, proc.backSystem);
    return w.bytes();
}

std::string document_report(const DocProcInstance& proc) {
    std::string out;
    append(out, "<library version>: Sievra.dll %s\n", kLibraryVersion);
    out += "\n<input bitmap>:\n";
    append(out, "   resolution = %s\n", proc.mode == 1 ? "300DPI" : "200DPI");
    append(out, "   bitCount = %d\n", proc.bitCount);
    out += "\n<system>:\n   <front>:\n";
    append_frame(out, proc.frontSystem);
    out += "   <back>:\n";
    append_frame(out, proc.backSystem);
    out += "\n";
    if (proc.patternPresent == 0)
        out += "PATTERN NOT PRESENT\n";
    else
        append(out, "<pattern side>: %s\n", proc.patternSide == 1 ? "BACK" : "FRONT");
    return out;
}

int dump_document(const DocProcInstance& proc) {
    bool on = false;
    if (tracing_state(on) != 0) return -4;
    if (!on) return 0;
    const std::string prefix = trace_prefix(library().traceFolder, proc.procNumber, -1);
    write_bmp(file_name(prefix, "docF.bmp"), proc.frontImage);
    write_bmp(file_name(prefix, "docB.bmp"), proc.backImage);
    write_binary(file_name(prefix, "trace.bin"), document_dump_bytes(proc));
    write_text(file_name(prefix, "trace.txt"), document_report(proc));
    return 0;
}

std::vector<std::uint8_t> reading_dump_bytes(const DocReadInstance& read) {
    ByteWriter w;
    put_version(w);
    w.i32(read.readNumber);
    w.i32(read.procNumber);
    put_criteria(w, read.criteria);
    w.u8(read.authentic);
    w.u8(read.textMode);
    if (read.textMode != 0) {
        const TextReading& t = read.text;
        w.f32(t.score);
        put_region(w, t.frontRegion);
        put_region(w, t.backRegion);
        w.raw(t.frontText, kTextBytes);
        w.raw(t.backText, kTextBytes);
        const int lf = first_line_length(t.frontText);
        const int lb = first_line_length(t.backText);
        for (int i = 0; i <= lf && i < kMaxBoxes; ++i) put_box(w, t.frontBoxes[i]);
        for (int i = 0; i <= lb && i < kMaxBoxes; ++i) put_box(w, t.backBoxes[i]);
        const int results = read.criteria.side == 1 ? lb : lf;
        for (int k = 0; k < results && k < kMaxBoxes; ++k) {
            const CharResult& r = t.results[k];
            w.u8(r.passed);
            put_hole_set(w, r.holes);
            w.f32(r.distance);
            w.i32(r.nearestIndex);
        }
    } else {
        put_region(w, read.area.region);
        put_hole_set(w, read.area.regionResult);
    }
    return w.bytes();
}

std::string reading_report(const DocReadInstance& read) {
    const Criteria& c = read.criteria;
    std::string out;
    append(out, "<version Sievra.dll>: %s\n", kLibraryVersion);
    out += "\n<criteria>:\n";
    append(out, "   mode = %s\n", c.mode != 0 ? "300DPI" : "200DPI");
    append(out, "   bitCount = %d\n", c.bitCount);
    append(out, "   side = %s\n", c.side != 0 ? "BACK" : "FRONT");
    append(out, "   method = %s\n", method_name(c.method));
    out += "\n";
    append(out, "<authentic>: %s\n", read.authentic ? "YES" : "NO");
    out += "\n";
    if (read.textMode != 0) {
        const TextReading& t = read.text;
        append(out, "<score>: %f\n", t.score);
        out += "\n<front>:\n";
        append_region(out, "   <region>: ", t.frontRegion);
        append(out, "   <text>  : %.*s\n", first_line_length(t.frontText), t.frontText);
        out += "\n<back>:\n";
        append_region(out, "   <region>: ", t.backRegion);
        append(out, "   <text>  : %.*s\n", first_line_length(t.backText), t.backText);
    } else {
        append_region(out, "<region>: ", read.area.region);
    }
    return out;
}

int dump_reading(const DocProcInstance& proc, const DocReadInstance& read) {
    bool on = false;
    if (tracing_state(on) != 0) return -4;
    if (!on) return 0;
    const std::string prefix = trace_prefix(library().traceFolder, proc.procNumber, read.readNumber);
    write_binary(file_name(prefix, "trace.bin"), reading_dump_bytes(read));
    write_text(file_name(prefix, "trace.txt"), reading_report(read));
    return 0;
}

}  // namespace sievra
