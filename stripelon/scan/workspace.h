// The scan image and edge table a decode call works in.
//
// They are large (about 1.5 MB) and overwritten by every threshold attempt,
// so each thread keeps one set for all its calls, allocated on first use
// and released when the thread ends. Calls from different threads
// therefore never share them; on one thread nothing changes.
#pragma once

#include "scan/edge_table.h"

namespace stripelon {

struct Workspace {
    ScanImage scan;
    EdgeTable edges;
};

// The calling thread's workspace, or null when it cannot be allocated.
Workspace* thread_workspace();

}  // namespace stripelon
