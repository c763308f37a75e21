#include "platform/modules.h"

#include <dlfcn.h>

namespace platform {

void* load_module(const char* path) {
    if (path == nullptr) return nullptr;
    return ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* find_procedure(void* module, const char* name) {
    if (module == nullptr || name == nullptr) return nullptr;
    return ::dlsym(module, name);
}

void free_module(void* module) {
    if (module != nullptr) ::dlclose(module);
}

}  // namespace platform
