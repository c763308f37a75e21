#include "commands.h"

namespace scantk_cli {

int run_pdf417(int, char**) { return not_available("pdf417"); }

}  // namespace scantk_cli
