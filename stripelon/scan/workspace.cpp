#include "scan/workspace.h"

#include <memory>
#include <new>

namespace stripelon {

Workspace* thread_workspace() {
    thread_local std::unique_ptr<Workspace> workspace;
    if (!workspace) workspace.reset(new (std::nothrow) Workspace);
    return workspace.get();
}

}  // namespace stripelon
