// The library-wide state: created when the library is loaded, destroyed
// when it is unloaded. This is the only mutable global of the library.
//
// Loading (a constructor of the shared object) creates the global lock,
// builds the trace folder path, switches tracing off, resets the document
// counter, builds the two hole templates and the glyph table and binds the
// straightener. A step that fails releases what was built before; the
// library then stays "not loaded" and every export that needs the state
// fails with -4 (a shared object cannot refuse to load from a constructor).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/templates.h"
#include "core/working_image.h"
#include "platform/paths.h"
#include "platform/sync.h"
#include "skewfix.h"

namespace sievra {

// The two straightener entries, bound by name from libskewfix.so.
struct Straightener {
    void* module;  // dlopen handle, or null when bound by the tests
    skewfix_straighten_fn straighten;
    skewfix_release_fn release;
};

struct LibraryState {
    bool loaded;
    platform::Semaphore* lock;  // guards tracing and proc_counter
    bool tracing;
    std::int32_t proc_counter;
    // Host executable folder + "Images_Sievra". A plain array keeps the state
    // trivially destructible, so unloading never meets a destroyed member.
    char trace_folder[platform::kMaxPathBytes];
    WorkingImage* hole_templates[2];
    GlyphTemplate* glyph_table;
    Straightener straightener;
};

LibraryState& library();
static_assert(std::is_trivially_destructible_v<LibraryState>);

// Builds the state as the load does; false (and nothing kept) on failure.
bool load_library();
// Releases the state; harmless when not loaded.
void unload_library();

// Tracing switch, read under the global lock. False when the lock fails.
bool read_tracing(bool& tracing);

// Takes the next document number under the global lock; false on a lock
// failure (the number is then not taken).
bool take_proc_number(std::int32_t& number);

// Names of the straightener library and entries looked up at load:
// "libskewfix.so" beside the library (or the program holding this code),
// then "libskewfix.so" and "libskewfix.so.0" on the loader's search path.
inline constexpr const char* kStraightenerFile = "libskewfix.so";
inline constexpr const char* kStraightenerSoname = "libskewfix.so.0";

// Folder of the object holding this code (libsievra.so, or a test
// program that links the archive), ending in '/'.
std::optional<std::string> module_folder_of_library();

}  // namespace sievra
