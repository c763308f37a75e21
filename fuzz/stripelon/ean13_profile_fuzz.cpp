// The grey-profile EAN-13 reader on lines it cannot trust: each input byte
// is a sample's grey, with bytes of 255 drawn as runs (the next byte says
// how long) so that long quiet zones and wide symbols occur. The reader
// must return, and a text it gives must be 13 digits whose place lies on
// the line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "decoders/ean13_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<float> line;
    for (std::size_t i = 0; i < size && line.size() < 4096; ++i) {
        if (data[i] == 255 && i + 1 < size) {
            line.insert(line.end(), data[++i] % 64 + 1, 255.0f);
            continue;
        }
        line.push_back(static_cast<float>(data[i]));
    }
    stripelon::Ean13ProfileReading reading;
    if (!stripelon::read_ean13_profile(line, reading)) return 0;
    if (std::strlen(reading.text) != 13) std::abort();
    for (int i = 0; i < 13; ++i)
        if (reading.text[i] < '0' || reading.text[i] > '9') std::abort();
    if (!(reading.from >= -2.0f && reading.to <= static_cast<float>(line.size()) + 2.0f && reading.from < reading.to))
        std::abort();
    return 0;
}
