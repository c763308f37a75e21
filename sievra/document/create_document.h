// Making a document from its front and back scans.
#pragma once

#include "core/instances.h"

namespace sievra {

// The document of a front and back scan, or nullptr with rc set (-2, -4,
// -6); rc is 0, or -5 with a usable document when neither side shows the
// reference pattern.
DocProcInstance* create_document(const BITMAPINFOHEADER* front, const BITMAPINFOHEADER* back, int& rc);

}  // namespace sievra
