#include "commands.h"

namespace scantk_cli {

int run_barcode(int, char**) { return not_available("barcode"); }

}  // namespace scantk_cli
