#ifndef KAV_SMIFMRI_H
#define KAV_SMIFMRI_H
// One SMIF command at a time to the management processor, through the
// first free channel node.

#include <cstdint>

#include "KAVExport.h"
#include "Logger.h"
#include "SMIFPackets.h"

class KAV_EXPORT SMIFMRI {
public:
    explicit SMIFMRI(Logger& log);
    ~SMIFMRI();

    bool openMP();
    void closeMP();
    // The request's first 8 bytes are its header, filled here.
    bool getResponse(uint16_t cmd, void* inBuf, int inSz, void* outBuf, int outSz);
    // The same with the caller's sequence number kept.
    bool getResponseWS(uint16_t cmd, void* inBuf, int inSz, void* outBuf, int outSz);

private:
    bool fetchReply(uint16_t cmd, uint16_t seqno, int retries, bool verbose, void* outBuf, int outSz);
    bool replyFits(const uint8_t* area, uint16_t cmd, uint16_t seqno, int outSz);

    Logger _log;
    int _fd;
};

#endif
