// Conversions between OpenCV matrices (rows top-first) and packed DIBs
// (rows bottom-up).
#pragma once

#include <string>

#include <opencv2/core.hpp>

#include "imageio/image_file.h"
#include "resolution.h"

namespace imageio {

// An 8-bit grey (1 or 2 channels) or 24-bit colour (3 or 4 channels) DIB
// from a decoded image of 8 or 16 bits per sample; alpha is dropped.
LoadedImage mat_to_dib(const cv::Mat& image, const Resolution& resolution);

// A grey (depths 1, 4, 8, kit values) or BGR (24, 32) matrix of the DIB,
// or an empty matrix with `error` set.
cv::Mat dib_to_mat(const BITMAPINFOHEADER* dib, std::string& error);

}  // namespace imageio
