// The SV_ exports: argument checks and hand-over to the stages.
#include "sievra.h"

#include <utility>

#include "core/instances.h"
#include "core/library_state.h"
#include "core/records.h"
#include "document/create_document.h"
#include "platform/exception_guard.h"
#include "platform/paths.h"
#include "reading/create_reading.h"
#include "trace/dumps.h"

namespace {

// Where a caller passed no rc.
int* rc_or_scratch(int* rc, int& scratch) { return rc != nullptr ? rc : &scratch; }

// Runs a creation call; whatever it throws becomes no instance and rc -4.
template <typename Instance, typename Body>
Instance* create_guarded(int& rc, Body&& body) {
    return platform::guarded_with(std::forward<Body>(body), [&](platform::Failure) -> Instance* {
        rc = SV_FAILURE;
        return nullptr;
    });
}

int set_tracing(bool on) {
    sievra::LibraryState& s = sievra::library();
    if (!s.loaded) return SV_FAILURE;
    if (!platform::wait_semaphore(s.lock)) return SV_FAILURE;
    if (!on) {
        s.tracing = false;
    } else if (!s.tracing && platform::file_attributes(s.trace_folder) != platform::kInvalidFileAttributes) {
        s.tracing = true;
        s.proc_counter = 0;
    }
    return platform::release_semaphore(s.lock) ? SV_OK : SV_FAILURE;
}

}  // namespace

extern "C" {

const char* SV_GetLibraryVersion(void) { return sievra::kLibraryVersion; }

int sv_accepted_resolutions(const int32_t** list) {
    if (list != nullptr) *list = sievra::kModeResolutions;
    return sievra::kModes;
}

int SV_EnableTracing(void) { return set_tracing(true); }

int SV_DisableTracing(void) { return set_tracing(false); }

DocProcInstance* SV_CreateDocProcInstance(BITMAPINFOHEADER* front, BITMAPINFOHEADER* back, int* rc) {
    int scratch = 0;
    int& code = *rc_or_scratch(rc, scratch);
    return create_guarded<DocProcInstance>(code, [&] { return sievra::create_document(front, back, code); });
}

void SV_CloseDocProcInstance(DocProcInstance* proc) { sievra::free_proc_instance(proc); }

BITMAPINFOHEADER* SV_GetDocFront(DocProcInstance* proc) { return proc != nullptr ? proc->front_image : nullptr; }

BITMAPINFOHEADER* SV_GetDocBack(DocProcInstance* proc) { return proc != nullptr ? proc->back_image : nullptr; }

DocReadInstance* SV_CreateDocReadInstance(DocProcInstance* proc, HMODULE ocr, HANDLE event, float* region, int* rc) {
    int scratch = 0;
    int& code = *rc_or_scratch(rc, scratch);
    if (proc == nullptr) {
        code = SV_NULL_INSTANCE;
        return nullptr;
    }
    return create_guarded<DocReadInstance>(
        code, [&] { return sievra::create_reading(proc, ocr, event, region, proc->default_method, code); });
}

DocReadInstance* SV_CreateDocReadInstanceEx(DocProcInstance* proc, HMODULE ocr, HANDLE event, float* region, int method,
                                            int* rc) {
    int scratch = 0;
    int& code = *rc_or_scratch(rc, scratch);
    return create_guarded<DocReadInstance>(
        code, [&] { return sievra::create_reading(proc, ocr, event, region, method, code); });
}

void SV_CloseDocReadInstance(DocReadInstance* read) { sievra::free_read_instance(read); }

char* SV_GetTextFront(DocReadInstance* read) {
    return read != nullptr && read->text_mode ? read->text.front_text : nullptr;
}

char* SV_GetTextBack(DocReadInstance* read) {
    return read != nullptr && read->text_mode ? read->text.back_text : nullptr;
}

int SV_IsAuthenticText(DocReadInstance* read, unsigned char* authentic) {
    if (read == nullptr) {
        if (authentic != nullptr) *authentic = 0;
        return SV_NULL_INSTANCE;
    }
    if (authentic != nullptr) *authentic = read->authentic;
    return SV_OK;
}

int SV_IsAuthenticRgn(DocProcInstance* proc, float* region, unsigned char* authentic) {
    unsigned char verdict = 0;
    const int code = platform::guarded<int>(SV_FAILURE, [&] { return sievra::judge_region(proc, region, verdict); });
    if (code != SV_OK) verdict = 0;
    if (authentic != nullptr) *authentic = verdict;
    return code;
}

int SV_GetScore(DocReadInstance* read, int* method, float* score) {
    if (read == nullptr || read->text_mode == 0) return SV_NULL_INSTANCE;
    if (method != nullptr) *method = read->criteria.method;
    if (score != nullptr) *score = read->text.score;
    return SV_OK;
}

}  // extern "C"
