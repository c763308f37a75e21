#include "trace/dumps.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "common/dib.h"
#include "core/library_state.h"
#include "sievra.h"
#include "trace/byte_writer.h"

namespace sievra {
namespace {

// Trace name of a method.
const char* method_name(int method) {
    switch (method) {
        case 0: return "SV_HOLES_AREA_METHOD";
        case 1: return "SV_HOLES_RECOGNITION_METHOD";
        case 2: return "SV_CHARS_MATCHING_METHOD";
        default: return "UNKNOWN";
    }
}

// The length of the first line of a converted text.
int first_line_length(const char* field) { return static_cast<int>(strnlen(field, kTextBytes)); }

// 0 with `on` set, or -4 when the global lock fails.
int tracing_state(bool& on) {
    on = false;
    if (!library().loaded) return SV_OK;
    return read_tracing(on) ? SV_OK : SV_FAILURE;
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
    w.u8(f.origin_flag);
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
    w.i32(c.bit_count);
    w.i32(c.side);
    w.i32(c.method);
    w.f32(c.score_threshold);
    w.f32(c.dark_ratio);
    w.f32(c.min_hole_share);
    w.i32(c.min_contrast);
    w.f32(c.scale_tolerance);
    w.f32(c.min_correlation);
    w.f32(c.max_mean_diff);
    w.f32(c.max_sd_diff);
    w.f32(c.max_distance_mm);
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
    w.i32(s.light_average);
    w.i32(s.dark_average);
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
        w.f32(c.mean_image);
        w.f32(c.sd_image);
        w.f32(c.mean_template);
        w.f32(c.sd_template);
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
    if (tracing_state(on) != SV_OK) return SV_FAILURE;
    if (!on) return SV_OK;
    const std::string prefix = trace_prefix(library().trace_folder, proc_number, -1);
    write_bmp(file_name(prefix, "imgF.bmp"), front);
    write_bmp(file_name(prefix, "imgB.bmp"), back);
    return SV_OK;
}

std::vector<std::uint8_t> document_dump_bytes(const DocProcInstance& proc) {
    ByteWriter w;
    put_version(w);
    w.i32(proc.mode);
    w.i32(proc.bit_count);
    w.i32(proc.pattern_side);
    w.i32(proc.default_method);
    w.u8(proc.pattern_present);
    w.i32(proc.proc_number);
    const PatternRecord& p = proc.pattern;
    w.i32(p.threshold);
    w.i32(p.light_count);
    for (const Band& b : p.light) {
        w.i32(b.first);
        w.i32(b.last);
    }
    w.i32(p.dark_count);
    for (const Band& b : p.dark) {
        w.i32(b.first);
        w.i32(b.last);
    }
    put_frame(w, proc.front_system);
    put_frame(w, proc.back_system);
    return w.bytes();
}

std::string document_report(const DocProcInstance& proc) {
    std::string out;
    append(out, "<library version>: Sievra.dll %s\n", kLibraryVersion);
    out += "\n<input bitmap>:\n";
    append(out, "   resolution = %s\n", proc.mode == 1 ? "300DPI" : "200DPI");
    append(out, "   bitCount = %d\n", proc.bit_count);
    out += "\n<system>:\n   <front>:\n";
    append_frame(out, proc.front_system);
    out += "   <back>:\n";
    append_frame(out, proc.back_system);
    out += "\n";
    if (proc.pattern_present == 0) out += "PATTERN NOT PRESENT\n";
    else append(out, "<pattern side>: %s\n", proc.pattern_side == 1 ? "BACK" : "FRONT");
    return out;
}

int dump_document(const DocProcInstance& proc) {
    bool on = false;
    if (tracing_state(on) != SV_OK) return SV_FAILURE;
    if (!on) return SV_OK;
    const std::string prefix = trace_prefix(library().trace_folder, proc.proc_number, -1);
    write_bmp(file_name(prefix, "docF.bmp"), proc.front_image);
    write_bmp(file_name(prefix, "docB.bmp"), proc.back_image);
    write_binary(file_name(prefix, "trace.bin"), document_dump_bytes(proc));
    write_text(file_name(prefix, "trace.txt"), document_report(proc));
    return SV_OK;
}

std::vector<std::uint8_t> reading_dump_bytes(const DocReadInstance& read) {
    ByteWriter w;
    put_version(w);
    w.i32(read.read_number);
    w.i32(read.proc_number);
    put_criteria(w, read.criteria);
    w.u8(read.authentic);
    w.u8(read.text_mode);
    if (read.text_mode != 0) {
        const TextReading& t = read.text;
        w.f32(t.score);
        put_region(w, t.front_region);
        put_region(w, t.back_region);
        w.raw(t.front_text, kTextBytes);
        w.raw(t.back_text, kTextBytes);
        const int lf = first_line_length(t.front_text);
        const int lb = first_line_length(t.back_text);
        for (int i = 0; i <= lf && i < kMaxBoxes; ++i) put_box(w, t.front_boxes[i]);
        for (int i = 0; i <= lb && i < kMaxBoxes; ++i) put_box(w, t.back_boxes[i]);
        const int results = read.criteria.side == 1 ? lb : lf;
        for (int k = 0; k < results && k < kMaxBoxes; ++k) {
            const CharResult& r = t.results[k];
            w.u8(r.passed);
            put_hole_set(w, r.holes);
            w.f32(r.distance);
            w.i32(r.nearest_index);
        }
    } else {
        put_region(w, read.area.region);
        put_hole_set(w, read.area.region_result);
    }
    return w.bytes();
}

std::string reading_report(const DocReadInstance& read) {
    const Criteria& c = read.criteria;
    std::string out;
    append(out, "<version Sievra.dll>: %s\n", kLibraryVersion);
    out += "\n<criteria>:\n";
    append(out, "   mode = %s\n", c.mode != 0 ? "300DPI" : "200DPI");
    append(out, "   bitCount = %d\n", c.bit_count);
    append(out, "   side = %s\n", c.side != 0 ? "BACK" : "FRONT");
    append(out, "   method = %s\n", method_name(c.method));
    out += "\n";
    append(out, "<authentic>: %s\n", read.authentic ? "YES" : "NO");
    out += "\n";
    if (read.text_mode != 0) {
        const TextReading& t = read.text;
        append(out, "<score>: %f\n", t.score);
        out += "\n<front>:\n";
        append_region(out, "   <region>: ", t.front_region);
        append(out, "   <text>  : %.*s\n", first_line_length(t.front_text), t.front_text);
        out += "\n<back>:\n";
        append_region(out, "   <region>: ", t.back_region);
        append(out, "   <text>  : %.*s\n", first_line_length(t.back_text), t.back_text);
    } else {
        append_region(out, "<region>: ", read.area.region);
    }
    return out;
}

int dump_reading(const DocProcInstance& proc, const DocReadInstance& read) {
    bool on = false;
    if (tracing_state(on) != SV_OK) return SV_FAILURE;
    if (!on) return SV_OK;
    const std::string prefix = trace_prefix(library().trace_folder, proc.proc_number, read.read_number);
    write_binary(file_name(prefix, "trace.bin"), reading_dump_bytes(read));
    write_text(file_name(prefix, "trace.txt"), reading_report(read));
    return SV_OK;
}

}  // namespace sievra
