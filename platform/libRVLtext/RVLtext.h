#ifndef RVLTEXT_H
#define RVLTEXT_H
/*
 * libRVLtext: the readable text of a server event log entry.
 *
 * RVL_parse_entry writes the entry's text, NUL-terminated and cut to the
 * buffer, into buf (size bytes) and answers 0; -1 when an argument is
 * missing or the buffer has no room.
 */

#include "taplink.h"

#ifdef __cplusplus
extern "C" {
#endif

__attribute__((visibility("default"))) int RVL_parse_entry(const RVL_entry_t* entry, char* buf, int size);

#ifdef __cplusplus
}
#endif

#endif
