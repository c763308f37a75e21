#include <cstdio>

#include "commands.h"

namespace scantk_cli {

int not_available(const char* command) {
    std::fprintf(stderr, "scantk %s: not available yet\n", command);
    return 2;
}

}  // namespace scantk_cli
