// Loading modules and looking up their entries by name.
#pragma once

namespace platform {

// Loads a shared object; nullptr when it cannot be loaded.
void* load_module(const char* path);

// Address of the entry `name` in a loaded module, or nullptr.
void* find_procedure(void* module, const char* name);

// Releases a module from load_module; null is accepted.
void free_module(void* module);

}  // namespace platform
