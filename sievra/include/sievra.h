/*
 * sievra.h - validate the micro-perforated text of an identity document
 * from its front and back scans.
 *
 * Link with -lsievra (pkg-config scantk-sievra, or the CMake target
 * scantk::sievra). Scans are 8-bit (or 4/24-bit) packed DIBs at 200 or 300
 * dpi. Regions are four floats in millimetres: x, y, width, height.
 *
 * The OCR engine is a shared object loaded by the caller with dlopen(); its
 * handle is passed as `ocr`. The event handle is an eventfd(2) descriptor
 * cast to HANDLE (or null); it is signalled before each text reading.
 */
#ifndef SIEVRA_H
#define SIEVRA_H

#include "scantk_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct DocProcInstance DocProcInstance;
typedef struct DocReadInstance DocReadInstance;

/* Methods. */
enum {
    SV_HOLES_AREA_METHOD = 0,
    SV_HOLES_RECOGNITION_METHOD = 1,
    SV_CHARS_MATCHING_METHOD = 2,
};

/* Return codes (results and rc out-parameters). */
enum {
    SV_OK = 0,
    SV_NULL_INSTANCE = -1,
    SV_BAD_IMAGES = -2,
    SV_EMPTY_REGION = -3,
    SV_FAILURE = -4,        /* out of memory, lock failure, failed step */
    SV_NO_PATTERN = -5,     /* instance usable; default method 2 */
    SV_NO_STRAIGHTENED_IMAGE = -6,
    SV_NO_READ_ENTRY = -7,  /* engine lacks DECODE_ReadText */
    SV_READ_FAILED = -8,
    SV_READ_FAILED_4 = -9,  /* engine returned -4 */
    SV_BAD_METHOD = -13,
};

/* The constant version text. */
SCANTK_EXPORT const char *SV_GetLibraryVersion(void);

/* Tracing into the folder "Images_Sievra" beside the host executable, when
 * that folder exists. Return 0 or -4. */
SCANTK_EXPORT int SV_EnableTracing(void);
SCANTK_EXPORT int SV_DisableTracing(void);

/* Prepares one document from its front and back scans. Returns the
 * instance (rc 0, or rc -5 when no reference pattern was found) or null
 * with rc set. */
SCANTK_EXPORT DocProcInstance *SV_CreateDocProcInstance(BITMAPINFOHEADER *front,
                                                        BITMAPINFOHEADER *back, int *rc);
SCANTK_EXPORT void SV_CloseDocProcInstance(DocProcInstance *proc);

/* The straightened scans, owned by the instance. */
SCANTK_EXPORT BITMAPINFOHEADER *SV_GetDocFront(DocProcInstance *proc);
SCANTK_EXPORT BITMAPINFOHEADER *SV_GetDocBack(DocProcInstance *proc);

/* Reads and judges one perforated field (region in mm) with the instance's
 * default method, or with `method`. Returns the reading or null with rc. */
SCANTK_EXPORT DocReadInstance *SV_CreateDocReadInstance(DocProcInstance *proc, HMODULE ocr,
                                                        HANDLE event, float *region, int *rc);
SCANTK_EXPORT DocReadInstance *SV_CreateDocReadInstanceEx(DocProcInstance *proc, HMODULE ocr,
                                                          HANDLE event, float *region,
                                                          int method, int *rc);
SCANTK_EXPORT void SV_CloseDocReadInstance(DocReadInstance *read);

/* Texts read on each side: NUL-terminated lines ended by an empty line. */
SCANTK_EXPORT char *SV_GetTextFront(DocReadInstance *read);
SCANTK_EXPORT char *SV_GetTextBack(DocReadInstance *read);

/* Verdict of a reading: 0 and *authentic = 1 or 0; -1 for null. */
SCANTK_EXPORT int SV_IsAuthenticText(DocReadInstance *read, unsigned char *authentic);

/* Judges a bare region (mm) by its holes. 0 and the verdict, or a negative
 * code and *authentic = 0. */
SCANTK_EXPORT int SV_IsAuthenticRgn(DocProcInstance *proc, float *region,
                                    unsigned char *authentic);

/* Method and score of a reading; -1 for null or a region reading. */
SCANTK_EXPORT int SV_GetScore(DocReadInstance *read, int *method, float *score);

#ifdef __cplusplus
}
#endif

#endif /* SIEVRA_H */
