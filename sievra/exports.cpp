#include "sievra.h"

// Placeholders until the validator lands: every export is callable and refuses.
extern "C" {

const char* SV_GetLibraryVersion(void) { return "1.5.0.0_20160309"; }
int SV_EnableTracing(void) { return 0; }
int SV_DisableTracing(void) { return 0; }

DocProcInstance* SV_CreateDocProcInstance(BITMAPINFOHEADER*, BITMAPINFOHEADER*, int* rc) {
    if (rc != nullptr) *rc = SV_FAILURE;
    return nullptr;
}
void SV_CloseDocProcInstance(DocProcInstance*) {}
BITMAPINFOHEADER* SV_GetDocFront(DocProcInstance*) { return nullptr; }
BITMAPINFOHEADER* SV_GetDocBack(DocProcInstance*) { return nullptr; }

DocReadInstance* SV_CreateDocReadInstance(DocProcInstance*, HMODULE, HANDLE, float*, int* rc) {
    if (rc != nullptr) *rc = SV_NULL_INSTANCE;
    return nullptr;
}
DocReadInstance* SV_CreateDocReadInstanceEx(DocProcInstance*, HMODULE, HANDLE, float*, int, int* rc) {
    if (rc != nullptr) *rc = SV_NULL_INSTANCE;
    return nullptr;
}
void SV_CloseDocReadInstance(DocReadInstance*) {}
char* SV_GetTextFront(DocReadInstance*) { return nullptr; }
char* SV_GetTextBack(DocReadInstance*) { return nullptr; }
int SV_IsAuthenticText(DocReadInstance*, unsigned char* authentic) {
    if (authentic != nullptr) *authentic = 0;
    return SV_NULL_INSTANCE;
}
int SV_IsAuthenticRgn(DocProcInstance*, float*, unsigned char* authentic) {
    if (authentic != nullptr) *authentic = 0;
    return SV_NULL_INSTANCE;
}
int SV_GetScore(DocReadInstance*, int*, float*) { return SV_NULL_INSTANCE; }

}  // extern "C"
