// The library's exports: argument and page checks, then the reading, with
// allocation failures (or anything else thrown) turned into status codes.
#include <cstring>

#include "entry/page_check.h"
#include "entry/parse_text.h"
#include "entry/read_page.h"
#include "mrz.h"
#include "parse/parse_zone.h"
#include "platform/exception_guard.h"

int mrz_read(const BITMAPINFOHEADER* page, MrzResult* result) {
    if (result == nullptr) return MRZ_BAD_ARGUMENT;
    std::memset(result, 0, sizeof *result);
    if (page == nullptr) return MRZ_BAD_ARGUMENT;
    const int check = mrz::check_page(*page);
    if (check != 0) return check;
    const int status = platform::guarded<int>(MRZ_NO_MEMORY, MRZ_FAILED,
                                              [&] { return mrz::read_page(*page, mrz::today_utc(), *result); });
    if (status != MRZ_OK) std::memset(result, 0, sizeof *result);
    return status;
}

int mrz_parse(const char* text, MrzResult* result) {
    if (result == nullptr) return MRZ_BAD_ARGUMENT;
    std::memset(result, 0, sizeof *result);
    if (text == nullptr) return MRZ_BAD_ARGUMENT;
    const int status = platform::guarded<int>(MRZ_NO_MEMORY, MRZ_FAILED, [&] {
        if (!mrz::lines_of_text(text, *result)) return MRZ_NOT_FOUND;
        return mrz::parse_zone(*result, mrz::today_utc()) ? MRZ_OK : MRZ_NOT_FOUND;
    });
    if (status != MRZ_OK) std::memset(result, 0, sizeof *result);
    return status;
}
