#include "document/create_document.h"

#include "core/library_state.h"
#include "document/input_check.h"
#include "document/pattern_search.h"
#include "document/straighten.h"
#include "platform/heap.h"
#include "sievra.h"
#include "trace/dumps.h"

namespace sievra {
namespace {

// Frees a half-built document and reports the code.
DocProcInstance* fail(DocProcInstance* proc, int code, int& rc) {
    free_proc_instance(proc);
    rc = code;
    return nullptr;
}

}  // namespace

DocProcInstance* create_document(const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back, int& rc) {
    LibraryState& state = library();
    if (!state.loaded) return fail(nullptr, SV_FAILURE, rc);
    std::int32_t number = 0;
    if (!take_proc_number(number)) return fail(nullptr, SV_FAILURE, rc);
    if (dump_inputs(number, front, back) != SV_OK) return fail(nullptr, SV_FAILURE, rc);
    if (!pair_acceptable(front, back)) return fail(nullptr, SV_BAD_IMAGES, rc);

    auto* proc = static_cast<DocProcInstance*>(platform::global_alloc(sizeof(DocProcInstance)));
    if (proc == nullptr) return fail(nullptr, SV_FAILURE, rc);
    proc->lock = platform::create_semaphore(1, 1);
    if (proc->lock == nullptr) return fail(proc, SV_FAILURE, rc);
    proc->mode = mode_of(front);
    proc->hole_template = state.hole_templates[proc->mode];
    proc->bit_count = front->biBitCount;
    proc->pattern_side = 0;
    proc->default_method = SV_HOLES_AREA_METHOD;
    proc->pattern_present = 1;
    proc->glyph_table = state.glyph_table;
    proc->proc_number = number;

    PatternOutcome outcome = search_reference_pattern(front, proc->pattern);
    if (outcome == PatternOutcome::kFailed) return fail(proc, SV_FAILURE, rc);
    if (outcome == PatternOutcome::kNotFound) {
        outcome = search_reference_pattern(back, proc->pattern);
        if (outcome == PatternOutcome::kFailed) return fail(proc, SV_FAILURE, rc);
        if (outcome == PatternOutcome::kNotFound) {
            proc->pattern_present = 0;
            proc->default_method = SV_CHARS_MATCHING_METHOD;
        } else {
            proc->pattern_side = 1;
        }
    }

    int code = straighten_side(state.straightener, front, proc->front_image, proc->front_system);
    if (code == SV_OK) code = straighten_side(state.straightener, back, proc->back_image, proc->back_system);
    if (code != SV_OK) return fail(proc, code, rc);

    proc->front_work = make_working_image(proc->front_image);
    proc->back_work = make_working_image(proc->back_image);
    if (proc->front_work == nullptr || proc->back_work == nullptr) return fail(proc, SV_FAILURE, rc);

    if (dump_document(*proc) != SV_OK) return fail(proc, SV_FAILURE, rc);
    rc = proc->pattern_present ? SV_OK : SV_NO_PATTERN;
    return proc;
}

}  // namespace sievra
