// The edge table a decode call works in.
//
// It is large (about 1 MB) and overwritten by every threshold attempt, so
// each thread keeps one for all its calls, allocated on first use and
// released when the thread ends. Calls from different threads therefore
// never share it; on one thread nothing changes.
#pragma once

#include "scan/edge_table.h"

namespace stripelon {

struct Workspace {
    EdgeTable edges;
};

// The calling thread's workspace, or null when it cannot be allocated.
Workspace* thread_workspace();

}  // namespace stripelon
