#include "core/library_state.h"

#include <cstring>

#include "platform/modules.h"
#include "platform/paths.h"

namespace sievra {
namespace {

LibraryState g_state{};

bool bind_straightener(Straightener& out) {
    void* module = nullptr;
    if (const auto folder = module_folder_of_library()) {
        module = platform::load_module((*folder + kStraightenerFile).c_str());
    }
    if (module == nullptr) module = platform::load_module(kStraightenerFile);
    if (module == nullptr) module = platform::load_module(kStraightenerSoname);
    if (module == nullptr) return false;
    out.straighten = reinterpret_cast<skewfix_straighten_fn>(platform::find_procedure(module, SKEWFIX_STRAIGHTEN_NAME));
    out.release = reinterpret_cast<skewfix_release_fn>(platform::find_procedure(module, SKEWFIX_RELEASE_NAME));
    if (out.straighten == nullptr || out.release == nullptr) {
        platform::free_module(module);
        out = Straightener{};
        return false;
    }
    out.module = module;
    return true;
}

void release_all(LibraryState& s) {
    if (s.straightener.module != nullptr) platform::free_module(s.straightener.module);
    s.straightener = Straightener{};
    free_glyph_table(s.glyph_table);
    s.glyph_table = nullptr;
    for (WorkingImage*& t : s.hole_templates) {
        free_working_image(t);
        t = nullptr;
    }
    s.trace_folder[0] = '\0';
    platform::close_semaphore(s.lock);
    s.lock = nullptr;
    s.tracing = false;
    s.proc_counter = 0;
}

}  // namespace

std::optional<std::string> module_folder_of_library() {
    return platform::module_folder(reinterpret_cast<const void*>(&module_folder_of_library));
}

LibraryState& library() { return g_state; }

bool load_library() {
    LibraryState& s = g_state;
    if (s.loaded) return true;
    s.lock = platform::create_semaphore(1, 1);
    if (s.lock == nullptr) return false;
    const auto host = platform::host_executable_folder();
    if (!host) {
        release_all(s);
        return false;
    }
    const std::string folder = *host + "Images_Sievra";
    if (folder.size() >= sizeof s.trace_folder) {
        release_all(s);
        return false;
    }
    std::memcpy(s.trace_folder, folder.c_str(), folder.size() + 1);
    s.tracing = false;
    s.proc_counter = 0;
    s.hole_templates[0] = build_hole_template(0);
    s.hole_templates[1] = build_hole_template(1);
    s.glyph_table = build_glyph_table();
    if (s.hole_templates[0] == nullptr || s.hole_templates[1] == nullptr || s.glyph_table == nullptr ||
        !bind_straightener(s.straightener)) {
        release_all(s);
        return false;
    }
    s.loaded = true;
    return true;
}

void unload_library() {
    release_all(g_state);
    g_state.loaded = false;
}

bool read_tracing(bool& tracing) {
    LibraryState& s = g_state;
    if (!platform::wait_semaphore(s.lock)) return false;
    tracing = s.tracing;
    return platform::release_semaphore(s.lock);
}

bool take_proc_number(std::int32_t& number) {
    LibraryState& s = g_state;
    if (!platform::wait_semaphore(s.lock)) return false;
    number = s.proc_counter;
    if (s.proc_counter < INT32_MAX) ++s.proc_counter;
    return platform::release_semaphore(s.lock);
}

// Process attach and detach.
__attribute__((constructor)) static void sievra_attach() { load_library(); }
__attribute__((destructor)) static void sievra_detach() { unload_library(); }

}  // namespace sievra
