#include "lines/merged_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "decoders/code128_table.h"
#include "lines/code128_line.h"
#include "lines/code39_line.h"
#include "stripelon.h"

namespace stripelon {
namespace {

// A Code 128 character begins within this many modules of where the
// previous one ends; a Code 39 character within [kGapLow, kGapHigh] narrow
// widths after it, and characters read there by several forms begin
// within kSameStart narrow widths of the earliest of them.
constexpr float kContiguousModules = 1.0f;
constexpr float kGapLow = 0.3f, kGapHigh = 5.5f, kSameStart = 1.0f;
// Neighbouring characters' widths (Code 128) or narrow widths (Code 39)
// may differ by this share, as along a label curving away.
constexpr float kWidthStep = 0.3f;
// The longest chain followed.
constexpr int kMostCharacters = 96;

struct Piece {
    std::int32_t start, end;  // the character's first bar start and last bar end (Code 128: the next start)
    int form;                 // which form's edges read it
    int first;                // its first edge in that form
    int value;                // Code 128 symbol value or Code 39 character
    float unit;               // Code 128: module; Code 39: narrow width
};

bool is_start(int type, int value) {
    return type == STP_CODE128 ? value >= kCode128StartA && value <= kCode128StartC : value == '*';
}

void pieces_of(int type, const LineEdges& edges, int form, std::vector<Piece>& out) {
    const std::vector<std::int32_t>& e = edges.edges;
    const int n = static_cast<int>(e.size());
    int w[9];
    for (int i = 0; i + 1 < n; i += 2) {
        if (type == STP_CODE128) {
            if (i + 6 >= n) break;
            for (int k = 0; k < 6; ++k)
                w[k] = e[static_cast<std::size_t>(i + k + 1)] - e[static_cast<std::size_t>(i + k)];
            float width = 0.0f;
            const int v = code128_value(w, width);
            // The stop has its final bar after the six elements.
            if (v < 0 || (v == kCode128Stop && i + 7 >= n)) continue;
            out.push_back(
                {e[static_cast<std::size_t>(i)], e[static_cast<std::size_t>(i + 6)], form, i, v, width / 11.0f});
        } else {
            if (i + 9 >= n) break;
            for (int k = 0; k < 9; ++k)
                w[k] = e[static_cast<std::size_t>(i + k + 1)] - e[static_cast<std::size_t>(i + k)];
            float narrow = 0.0f;
            const char c = code39_character(w, narrow);
            if (c == '\0' || !(narrow > 0.0f)) continue;
            out.push_back({e[static_cast<std::size_t>(i)], e[static_cast<std::size_t>(i + 9)], form, i, c, narrow});
        }
    }
}

// The character after `at` in the chain, or -1: the pieces that begin
// where it should, all reading one value.
int next_piece(int type, const std::vector<Piece>& pieces, const Piece& at) {
    float low = 0.0f, high = 0.0f;
    if (type == STP_CODE128) {
        low = static_cast<float>(at.end) - kContiguousModules * at.unit;
        high = static_cast<float>(at.end) + kContiguousModules * at.unit;
    } else {
        low = static_cast<float>(at.end) + kGapLow * at.unit;
        high = static_cast<float>(at.end) + kGapHigh * at.unit;
    }
    int chosen = -1;
    float earliest = 0.0f;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        const auto s = static_cast<float>(p.start);
        if (s < low) continue;
        if (s > high || (chosen >= 0 && type == STP_CODE39 && s > earliest + kSameStart * at.unit)) break;
        if (std::fabs(p.unit - at.unit) > kWidthStep * std::max(p.unit, at.unit)) continue;
        if (chosen < 0) {
            chosen = static_cast<int>(k);
            earliest = s;
        } else if (pieces[static_cast<std::size_t>(chosen)].value != p.value) {
            return -1;  // the forms disagree: nothing is read here
        } else if (type == STP_CODE128 &&
                   std::fabs(s - static_cast<float>(at.end)) <
                       std::fabs(static_cast<float>(pieces[static_cast<std::size_t>(chosen)].start) -
                                 static_cast<float>(at.end))) {
            chosen = static_cast<int>(k);
        }
    }
    return chosen;
}

// The joined edges of a chain of pieces, with the bar before the first and
// after the last from their own forms; false when they do not run forward.
bool join(int type, const std::vector<const LineEdges*>& forms, const std::vector<Piece>& chain, LineEdges& out) {
    out.edges.clear();
    const auto& head = forms[static_cast<std::size_t>(chain.front().form)]->edges;
    const int first = chain.front().first;
    if (first >= 2) {
        out.edges.push_back(head[static_cast<std::size_t>(first - 2)]);
        out.edges.push_back(head[static_cast<std::size_t>(first - 1)]);
    }
    for (std::size_t k = 0; k < chain.size(); ++k) {
        const Piece& p = chain[k];
        const auto& e = forms[static_cast<std::size_t>(p.form)]->edges;
        const bool last = k + 1 == chain.size();
        // Code 128: six edges up to the next character's start (the stop
        // with its final bar: eight); Code 39: the ten edges of its bars.
        const int count = type == STP_CODE128 ? (last ? 8 : 6) : 10;
        for (int i = 0; i < count; ++i) {
            const std::int32_t at = e[static_cast<std::size_t>(p.first + i)];
            if (!out.edges.empty() && at <= out.edges.back()) return false;
            out.edges.push_back(at);
        }
    }
    const Piece& tail = chain.back();
    const auto& e = forms[static_cast<std::size_t>(tail.form)]->edges;
    const int after = tail.first + (type == STP_CODE128 ? 8 : 10);
    for (int i = after; i < after + 2 && i < static_cast<int>(e.size()); ++i) {
        if (e[static_cast<std::size_t>(i)] <= out.edges.back()) return false;
        out.edges.push_back(e[static_cast<std::size_t>(i)]);
    }
    if (out.edges.size() % 2 == 1) out.edges.pop_back();  // a bar without its end
    return true;
}

}  // namespace

bool merges_by_position(int barcode_type) { return barcode_type == STP_CODE39 || barcode_type == STP_CODE128; }

bool merge_by_position(int barcode_type, const std::vector<const LineEdges*>& forms, LineEdges& out) {
    out.edges.clear();
    out.length = forms.empty() ? 0 : forms.front()->length;
    if (!merges_by_position(barcode_type) || forms.size() < 2) return false;
    std::vector<Piece> pieces;
    for (std::size_t f = 0; f < forms.size(); ++f) pieces_of(barcode_type, *forms[f], static_cast<int>(f), pieces);
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.start < b.start; });
    std::vector<Piece> chain;
    float tried_up_to = -1e30f;
    for (const Piece& start : pieces) {
        if (!is_start(barcode_type, start.value) || static_cast<float>(start.start) <= tried_up_to) continue;
        tried_up_to = static_cast<float>(start.start) + (barcode_type == STP_CODE128 ? 1.0f : kSameStart) * start.unit;
        chain.assign(1, start);
        std::vector<int> used(forms.size(), 0);
        used[static_cast<std::size_t>(start.form)] = 1;
        for (;;) {
            const Piece& at = chain.back();
            const bool stop =
                barcode_type == STP_CODE128 ? at.value == kCode128Stop : chain.size() >= 3 && at.value == '*';
            if (stop) break;
            if (static_cast<int>(chain.size()) >= kMostCharacters) break;
            const int next = next_piece(barcode_type, pieces, at);
            if (next < 0) break;
            const Piece& p = pieces[static_cast<std::size_t>(next)];
            if (barcode_type == STP_CODE128 && is_start(barcode_type, p.value)) break;
            if (barcode_type == STP_CODE39 && p.value == '*' && chain.size() < 2) break;
            chain.push_back(p);
            used[static_cast<std::size_t>(p.form)] = 1;
        }
        const Piece& end = chain.back();
        const bool whole =
            chain.size() >= 3 && (barcode_type == STP_CODE128 ? end.value == kCode128Stop : end.value == '*');
        // A chain of one form alone is what that form read already.
        int forms_used = 0;
        for (int u : used) forms_used += u;
        if (whole && forms_used >= 2 && join(barcode_type, forms, chain, out)) return true;
    }
    out.edges.clear();
    return false;
}

}  // namespace stripelon
