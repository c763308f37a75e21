// Linked into the threaded test programs of the ThreadSanitizer build
// only: OpenCV's own thread pool (TBB here, which ignores
// OPENCV_FOR_THREADS_NUM) is not instrumented, so its workers would be
// reported as races on every parallel loop. One thread keeps every OpenCV
// loop on the calling thread; a test that sets its own count still may.
#include <opencv2/core.hpp>

namespace {

const bool kOneOpenCvThread = [] {
    cv::setNumThreads(1);
    return true;
}();

}  // namespace
