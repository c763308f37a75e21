#include "document/create_document.h"

#include "core/library_state.h"
#include "document/input_check.h"
#include "document/pattern_search.h"
#include "document/straighten.h"
#include "platform/heap.h"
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
    if (!state.loaded) return fail(nullptr, -4, rc);
    std::int32_t number = 0;
    if (!take_proc_number(number)) return fail(nullptr, -4, rc);
    if (dump_inputs(number, front, back) != 0) return fail(nullptr, -4, rc);
    if (!pair_acceptable(front, back)) return fail(nullptr, -2, rc);

    auto* proc = static_cast<DocProcInstance*>(platform::global_alloc(sizeof(DocProcInstance)));
    if (proc == nullptr) return fail(nullptr, -4, rc);
    proc->lock = platform::create_semaphore(1, 1);
    if (proc->lock == nullptr) return fail(proc, -4, rc);
    proc->mode = mode_of(front);
    proc->holeTemplate = state.holeTemplates[proc->mode];
    proc->bitCount = front->biBitCount;
    proc->patternSide = 0;
    proc->defaultMethod = 0;
    proc->patternPresent = 1;
    proc->glyphTable = state.glyphTable;
    proc->procNumber = number;

    PatternOutcome outcome = search_reference_pattern(front, proc->pattern);
    if (outcome == PatternOutcome::kFailed) return fail(proc, -4, rc);
    if (outcome == PatternOutcome::kNotFound) {
        outcome = search_reference_pattern(back, proc->pattern);
        if (outcome == PatternOutcome::kFailed) return fail(proc, -4, rc);
        if (outcome == PatternOutcome::kNotFound) {
            proc->patternPresent = 0;
            proc->defaultMethod = 2;
        } else {
            proc->patternSide = 1;
        }
    }

    int code = straighten_side(state.straightener, front, proc->frontImage, proc->frontSystem);
    if (code == 0) code = straighten_side(state.straightener, back, proc->backImage, proc->backSystem);
    if (code != 0) return fail(proc, code, rc);

    proc->frontWork = make_working_image(proc->frontImage);
    proc->backWork = make_working_image(proc->backImage);
    if (proc->frontWork == nullptr || proc->backWork == nullptr) return fail(proc, -4, rc);

    if (dump_document(*proc) != 0) return fail(proc, -4, rc);
    rc = proc->patternPresent ? 0 : -5;
    return proc;
}

}  // namespace sievra
