#include "reading/judge.h"

#include <cmath>

#include "holes/judge_holes.h"
#include "reading/conversions.h"
#include "reading/criteria.h"

namespace sievra {
namespace {

int box_count(const CharBox* boxes) {
    int n = 0;
    while (n < kMaxBoxes && boxes[n].code != kEndMarker) ++n;
    return n;
}

// Front/back agreement of one or two characters is no evidence: an engine
// that reads a stray character on each side of a blank or noisy field
// would make it authentic. Agreement needs this many characters.
constexpr int kMinMatchedCharacters = 3;

void set_verdict(DocReadInstance& read, int passed, int total, int min_passed) {
    read.text.score = total > 0 ? static_cast<float>(passed) / static_cast<float>(total) : 0.0f;
    read.authentic = read.text.score >= read.criteria.score_threshold && passed >= min_passed ? 1 : 0;
}

}  // namespace

int judge_by_holes(const DocProcInstance& proc, DocReadInstance& read, int method) {
    read.criteria = select_criteria(proc.mode, proc.front_image->biBitCount, proc.pattern_side, method);
    TextReading& t = read.text;
    const CharBox* boxes = read.criteria.side == 1 ? t.back_boxes : t.front_boxes;
    const int n = box_count(boxes);
    int passed = 0;
    for (int k = 0; k < n; ++k) {
        const CharBox& b = boxes[k];
        const int verdict =
            judge_holes(proc, read.criteria, b.code, b.x0, b.x1, b.y0, b.y1, kCharHoleLimit, t.results[k].holes);
        if (verdict < 0) {
            t.score = 0;
            read.authentic = 0;
            return verdict;
        }
        t.results[k].passed = static_cast<std::uint8_t>(verdict);
        passed += verdict;
    }
    set_verdict(read, passed, n, 0);
    return 0;
}

void judge_by_matching(const DocProcInstance& proc, DocReadInstance& read) {
    TextReading& t = read.text;
    const int n_front = box_count(t.front_boxes);
    const int n_back = box_count(t.back_boxes);
    const bool back_judged = n_front < n_back;
    const CharBox* judged = back_judged ? t.back_boxes : t.front_boxes;
    const CharBox* reference = back_judged ? t.front_boxes : t.back_boxes;
    const WorkingImage& ref_image = back_judged ? *proc.front_work : *proc.back_work;
    const int n_judged = back_judged ? n_back : n_front;
    const int n_reference = back_judged ? n_front : n_back;
    read.criteria = select_criteria(proc.mode, proc.bit_count, back_judged ? 1 : 0, 2);

    const double w = ref_image.width();
    const double r = ref_image.header.biXPelsPerMeter;
    const float d0 = static_cast<float>((w - 1) * 1000.0 / r);
    int passed = 0;
    for (int k = 0; k < n_judged; ++k) {
        const CharBox& box = judged[k];
        CharResult& result = t.results[k];
        float d = d0;
        int nearest = -1;
        if (box.code != kUnreadable && n_reference > 0) {
            for (int j = 0; j < n_reference; ++j) {
                const double dx = (w - 1 - reference[j].x1) - static_cast<double>(box.x0);
                const double dy = static_cast<double>(reference[j].y0) - box.y0;
                const float dj = static_cast<float>(std::sqrt(dx * dx + dy * dy) * 1000.0 / r);
                if (dj < d) {
                    d = dj;
                    nearest = j;
                }
            }
        }
        result.passed = nearest != -1 && reference[nearest].code == box.code && d <= read.criteria.max_distance_mm;
        result.distance = d;
        result.nearest_index = nearest;
        passed += result.passed;
    }
    set_verdict(read, passed, n_judged, kMinMatchedCharacters);
}

}  // namespace sievra
