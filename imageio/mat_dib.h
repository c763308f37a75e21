// Packed DIBs (rows bottom-up) as OpenCV matrices (rows top-first).
#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "common/dib.h"
#include "imageio/image_file.h"
#include "resolution.h"

namespace imageio {

// A grey (depths 1, 4, 8, kit values) or BGR (24, 32) matrix of the DIB,
// or an empty matrix with `error` set.
cv::Mat dib_to_mat(const BITMAPINFOHEADER* dib, std::string& error);

}  // namespace imageio
