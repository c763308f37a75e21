#include "commands.h"

namespace scantk_cli {

int run_perforation(int, char**) { return not_available("perforation"); }

}  // namespace scantk_cli
