/*
 * mrz.h - read the machine-readable zone of passports, identity cards and
 * visas: two or three lines of OCR-B at a fixed pitch, with check digits.
 *
 * Link with -lscantk_mrz (pkg-config scantk-mrz, or the CMake target
 * scantk::mrz). Formats: TD1 (3 lines of 30), TD2 (2 of 36), TD3 (2 of 44,
 * passports), MRV-A (2 of 44) and MRV-B (2 of 36) visas.
 *
 * Pages are uncompressed packed DIBs of 1, 4, 8, 24 or 32 bits, bottom-up,
 * with the resolution in biYPelsPerMeter (100 to 1200 dpi; 150 to 600 dpi
 * is what the reader is made for). The document may lie anywhere on the
 * page, in any of the four orientations, turned up to 10 degrees.
 *
 * Threads: every call works on the caller's thread with storage of its
 * own; the library keeps no state, so calls may overlap freely. The
 * caller owns every input and the result record, which the call fills in
 * completely (it holds no pointers and needs no release).
 *
 * The header compiles as C.
 */
#ifndef MRZ_H
#define MRZ_H

#include "scantk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MRZ_MAX_LINES 3
#define MRZ_MAX_LINE_LENGTH 44
#define MRZ_ALTERNATIVES 3
#define MRZ_MAX_FINDINGS 16

/* Results of the calls. */
enum {
    MRZ_OK = 0,              /* a zone was read; result->valid tells whether every check passed */
    MRZ_NOT_FOUND = -1,      /* no machine-readable zone on the page (or, for mrz_parse, in the text) */
    MRZ_BAD_ARGUMENT = -2,   /* a null page, text or result */
    MRZ_BAD_DEPTH = -3,      /* biBitCount not 1, 4, 8, 24 or 32, or biCompression not 0 */
    MRZ_BAD_SIZE = -4,       /* width or height below 1 (top-down pages included), 2^31 pixels or more,
                                 a block whose size does not fit 32 bits, or a biSizeImage that is filled
                                 in and smaller than the rows */
    MRZ_BAD_RESOLUTION = -5, /* biYPelsPerMeter outside 100..1200 dpi (3937..47244) */
    MRZ_NO_MEMORY = -6,      /* the working storage could not be allocated */
    MRZ_FAILED = -7,         /* any other failure inside the library */
};

/* Formats (MrzResult.format). */
enum {
    MRZ_FORMAT_NONE = 0,
    MRZ_TD1 = 1,  /* identity cards: 3 x 30 */
    MRZ_TD2 = 2,  /* identity documents: 2 x 36 */
    MRZ_TD3 = 3,  /* passports: 2 x 44 */
    MRZ_MRVA = 4, /* visas, format A: 2 x 44 */
    MRZ_MRVB = 5, /* visas, format B: 2 x 36 */
};

/* The check digits (index into MrzResult.checks). */
enum {
    MRZ_CHECK_DOCUMENT_NUMBER = 0,
    MRZ_CHECK_BIRTH_DATE = 1,
    MRZ_CHECK_EXPIRY_DATE = 2,
    MRZ_CHECK_OPTIONAL_DATA = 3, /* TD3 only: the personal number */
    MRZ_CHECK_COMPOSITE = 4,     /* TD1, TD2, TD3 */
    MRZ_CHECK_COUNT = 5,
};

/* Kinds of finding. */
enum {
    MRZ_FINDING_CHECK_FAILED = 1,    /* a check digit does not agree with its field */
    MRZ_FINDING_UNKNOWN_COUNTRY = 2, /* issuing state or nationality is no known code */
    MRZ_FINDING_BAD_DATE = 3,        /* a date that is no calendar date */
    MRZ_FINDING_UNREADABLE = 4,      /* characters that match no character of the set */
    MRZ_FINDING_BAD_VALUE = 5,       /* a document code or sex that is not one of its codes, or
                                        characters after the end of the names */
    MRZ_FINDING_REPAIRED = 6,        /* characters were taken from the reader's alternatives */
    MRZ_FINDING_UNCERTAIN = 7,       /* characters no check digit covers (names, codes, sex, unchecked
                                        optional data) read with a confidence below 0.5, or more
                                        than four of them below 0.8; or (field: the check) a check
                                        digit that agrees, but so would other readings of its
                                        characters almost as likely */
};

/* One character of a line. value is what the result keeps: A-Z, 0-9,
 * '<', or '?' for a cell that matches no character (never guessed).
 * read is the classifier's first choice; they differ when a repair took
 * an alternative (a letter where only digits may stand, or the one that
 * makes a check digit agree). Confidences are 0..1; alternatives are the
 * next best characters, best first, 0 where there are none. */
typedef struct MrzCharacter {
    char value;
    char read;
    uint8_t repaired;
    char alternatives[MRZ_ALTERNATIVES];
    float confidence;
    float alternative_confidence[MRZ_ALTERNATIVES];
} MrzCharacter;

typedef struct MrzLine {
    int32_t length;                     /* characters, 30, 36 or 44 */
    char text[MRZ_MAX_LINE_LENGTH + 1]; /* the values, NUL-terminated */
    MrzCharacter characters[MRZ_MAX_LINE_LENGTH];
} MrzLine;

/* A check digit. passed is 1 only when the digit in the zone equals the
 * one computed from its field as finally kept, and the reading vouches
 * for that field: by the characters' confidences and alternatives, the
 * kept field has a chance of 0.6 or more among all the readings under
 * which every check digit of the zone would agree (else digit may equal
 * computed, passed is 0 and a finding says so). A field holding '?'
 * never passes. */
typedef struct MrzCheck {
    uint8_t present; /* the format has this check digit */
    uint8_t passed;
    uint8_t repaired; /* it passes because characters were repaired */
    char digit;       /* the digit in the zone ('<' where fillers stand for an empty field) */
    char computed;    /* the digit computed, '?' when the field holds an unread character */
} MrzCheck;

/* The fields, NUL-terminated, fillers removed. Names: the '<' between
 * name parts become single spaces. Dates are ISO 8601 ("1974-08-12"),
 * the century chosen so that the holder was born in the past and the
 * document expires within 20 years from now; "" when a date is not a
 * calendar date (a finding says so). sex is "M", "F" or "X" (also for
 * '<', unspecified). For TD1 and TD2 a document number longer than nine
 * characters is given whole, and optional_data holds what follows it. */
typedef struct MrzFields {
    char document_code[3];
    char issuing_state[4];
    char primary_identifier[40];
    char secondary_identifier[40];
    char document_number[32];
    char nationality[4];
    char birth_date[11];
    char sex[2];
    char expiry_date[11];
    char optional_data[32];   /* TD1 line 1, TD2, TD3 (personal number), MRV */
    char optional_data_2[16]; /* TD1 line 2 */
} MrzFields;

typedef struct MrzFinding {
    int32_t kind;     /* MRZ_FINDING_* */
    char field[24];   /* the field concerned: "document_number", "birth_date", ... */
    char message[96]; /* one line of English */
} MrzFinding;

/* Where the zone lies on the page, in pixels of the page as shown: x from
 * the left edge, y from the top row, width and height of the smallest
 * upright rectangle holding the zone. angle is the direction in which the
 * lines run, in degrees counter-clockwise from the page's x axis (0 for an
 * upright zone, 90 for one turned a quarter turn to the left, 180 upside
 * down), -180 < angle <= 180. For mrz_parse everything is 0. */
typedef struct MrzRegion {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    float angle;
} MrzRegion;

typedef struct MrzResult {
    int32_t format;     /* MRZ_TD1 ... */
    int32_t line_count; /* 2 or 3 */
    MrzLine lines[MRZ_MAX_LINES];
    MrzFields fields;
    MrzCheck checks[MRZ_CHECK_COUNT];
    int32_t valid;    /* 1 when every check digit of the format passed, no character is unread
                         and none of the findings doubts the characters no digit covers */
    float confidence; /* the lowest confidence of a character kept */
    int32_t finding_count;
    MrzFinding findings[MRZ_MAX_FINDINGS]; /* the first MRZ_MAX_FINDINGS */
    MrzRegion region;
} MrzResult;

/* Finds the zone on the page, reads it and parses its fields. On MRZ_OK
 * every member of *result is written; on a failure *result is cleared
 * (all zeros). */
SCANTK_EXPORT int mrz_read(const BITMAPINFOHEADER* page, MrzResult* result);

/* Parses zone text read elsewhere: 2 or 3 lines of 30, 36 or 44
 * characters separated by '\n' (a '\r' before it and a final newline are
 * taken too; lower-case letters count as upper-case, spaces as '<').
 * Characters outside the set become '?'. Every character has confidence 1
 * and no alternatives; the repair of letters in digit places (and digits
 * in letter places) still applies. MRZ_NOT_FOUND when the lines do not
 * make a format. */
SCANTK_EXPORT int mrz_parse(const char* text, MrzResult* result);

/* Names for output: "TD1", "TD2", "TD3", "MRV-A", "MRV-B" ("" for none);
 * "document_number", "birth_date", "expiry_date", "optional_data",
 * "composite"; "check_failed", "unknown_country", "bad_date",
 * "unreadable", "bad_value", "repaired", "uncertain"; and the status in
 * words. Unknown numbers give "". */
SCANTK_EXPORT const char* mrz_format_name(int format);
SCANTK_EXPORT const char* mrz_check_name(int check);
SCANTK_EXPORT const char* mrz_finding_name(int kind);
SCANTK_EXPORT const char* mrz_status_text(int status);

#ifdef __cplusplus
}
#endif

#endif /* MRZ_H */
