#include "commands.h"

namespace scantk_cli {

int run_locate(int, char**) { return not_available("locate"); }

}  // namespace scantk_cli
