#include "commands.h"

namespace scantk_cli {

int run_binarize(int, char**) { return not_available("binarize"); }

}  // namespace scantk_cli
