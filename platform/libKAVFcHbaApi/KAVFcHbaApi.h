#ifndef KAV_KAVFCHBAAPI_H
#define KAV_KAVFCHBAAPI_H
// The Fibre Channel library's call beside the HBA API.

#include <ctime> // hbaapi.h needs struct tm
#include <hbaapi.h>

// The vendor library behind an adapter (null when none is known), its path
// in path (256 bytes); *handle becomes the vendor library's own handle of
// the adapter.
extern "C" __attribute__((visibility("default"))) void* HBA_GetLibraryPath(HBA_UINT32 adapterIndex, char* path,
                                                                          HBA_HANDLE* handle);

#endif
