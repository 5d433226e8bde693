#ifndef KAV_EXPORT_H
#define KAV_EXPORT_H
// Every shared object is built with hidden visibility; only what is marked
// here is its interface.
#define KAV_EXPORT __attribute__((visibility("default")))
#endif
