// The library's version text copied into a caller buffer.
#pragma once

#include "diag/version_text.h"

namespace stripelon {

// Copies the version text: whole with its NUL when size > 52 (result 0),
// else at most size - 1 characters and a NUL at size - 1 (result 4). A
// size of 0 or a null buffer writes nothing.
int copy_version(char* buffer, unsigned short size);

}  // namespace stripelon
