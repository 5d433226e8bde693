/*
 * Carries one request and one reply at a time between a caller and the management processor over
 * an exclusively opened node. openMP claims the node and keeps its descriptor in _fd, which the
 * exchange methods need. getResponse and getResponseWS write the header into the caller's own
 * buffer, send it, and leave the rest to fetchReply, which has replyFits judge the packet before
 * any of it is copied out. A caller ends with closeMP, which is what releases the node.
 */
#include "SMIFMRI.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "HostSeam.h"

SMIFMRI::SMIFMRI(Logger& log) : _log(log), _fd(-1)
{
    _log.appendLogSource(":SMIFMRI");
    _log.info("cxtor()");
}

SMIFMRI::~SMIFMRI()
{
    _log.info("dxtor()");
}

bool SMIFMRI::openMP()
{
    _log.info("Opening MP.  Max qnlumo devices to try is %d", SMIF_DEVICE_COUNT);
    for (int n = 0; n < SMIF_DEVICE_COUNT; ++n) {
        char path[64];
        snprintf(path, sizeof path, "%s%d", SMIF_DEVICE_PREFIX, n);
        // O_EXCL makes a node that is already held fail to open, so the loop moves on: with 0 to 3
        // taken, node 4 is claimed.
        int fd = KAVHost::devOpen(path, O_RDWR | O_EXCL);
        if (fd >= 0) {
            _fd = fd;
            _log.info("Successfully opened MP device %s", path);
            return true;
        }
    }
    _log.error("MP could not be initialized");
    return false;
}

void SMIFMRI::closeMP()
{
    _log.info("Closing MP");
    // The test lets closeMP run without an open node, and the reset to -1 makes later exchanges
    // refuse until openMP succeeds again.
    if (_fd != -1)
        KAVHost::devClose(_fd);
    _fd = -1;
}

// A reply is taken only when it answers this request (command with bit 15
// set, the request's sequence number) and carries at least the record the
// caller reads; a stale or foreign packet on the node, or a short one, is
// refused rather than decoded.
bool SMIFMRI::replyFits(const uint8_t* area, uint16_t cmd, uint16_t seqno, int outSz)
{
    pkt_hdr h;
    memcpy(&h, area, sizeof h);
    // The floor is 12 bytes, the 8-byte header plus a 4-byte error code. An outSz of 0 therefore
    // asks for 12, while 100 asks for 100.
    int need = outSz < static_cast<int>(sizeof(pkt_hdr)) + 4 ? static_cast<int>(sizeof(pkt_hdr)) + 4 : outSz;
    // Command 0x0002 must come back as 0x8002. The upper bound keeps the stated size within the
    // area that was actually read.
    if (h.cmdno != static_cast<uint16_t>(cmd | 0x8000) || h.seqno != seqno || h.pktsize < need ||
        h.pktsize > SMIF_REPLY_AREA) {
        _log.error("MP reply refused: cmd 0x%x, seqno 0x%x, size %d for cmd 0x%x, seqno 0x%x, %d bytes", h.cmdno,
                   h.seqno, h.pktsize, cmd, seqno, need);
        return false;
    }
    return true;
}

bool SMIFMRI::fetchReply(uint16_t cmd, uint16_t seqno, int retries, bool verbose, void* outBuf, int outSz)
{
    // The driver fills at most one reply area; the caller's record gets
    // only what fits it.
    uint8_t area[SMIF_REPLY_AREA];
    // With the area cleared, a read that fills nothing leaves command 0, which replyFits refuses
    // because bit 15 is missing.
    memset(area, 0, sizeof area);
    int rc = KAVHost::devIoctl(_fd, SMIF_IOCTL_REPLY, area);
    // verbose decides more than logging: it selects this loop over the single retry below, and it
    // makes the full record length mandatory further down.
    if (rc < 0 && verbose) {
        for (int r = 1;; ++r) {
            int e = errno;
            _log.error("MP read failed with errno %d, retrycount is %d ", e, r);
            if (e != EAGAIN) {
                _log.error("MP read failed with errno %d", e);
                break;
            }
            _log.error("MP read failed with EAGAIN errno %d, retrying, retrycount is %d", e, r);
            memset(area, 0, sizeof area);
            rc = KAVHost::devIoctl(_fd, SMIF_IOCTL_REPLY, area);
            if (rc >= 0) {
                _log.info("MP read success, retrycount is %d", r);
                break;
            }
            _log.error("MP read failed with errno %d", errno);
            // The first read is not counted, so retries of 4 allows five reads in all.
            if (r == retries)
                break;
        }
    } else if (rc < 0) {
        int e = errno;
        if (e == EAGAIN) {
            _log.error("MP read failed with EAGAIN errno %d, retrying", e);
            memset(area, 0, sizeof area);
            rc = KAVHost::devIoctl(_fd, SMIF_IOCTL_REPLY, area);
            e = errno;
        }
        if (rc < 0)
            _log.error("MP read failed with errno %d", e);
    }
    if (rc < 0) {
        // On a failed read or a refused reply the caller finds zeros, not old contents.
        memset(outBuf, 0, static_cast<size_t>(outSz));
        return false;
    }
    if (!replyFits(area, cmd, seqno, verbose ? outSz : 0)) {
        memset(outBuf, 0, static_cast<size_t>(outSz));
        return false;
    }
    pkt_hdr h;
    memcpy(&h, area, sizeof h);
    // A longer reply is cut to the caller's record and a shorter one padded: 12 bytes received for
    // an 84-byte record means 12 copied and 72 zeroed.
    int n = h.pktsize < outSz ? h.pktsize : outSz;
    memcpy(outBuf, area, static_cast<size_t>(n));
    memset(static_cast<uint8_t*>(outBuf) + n, 0, static_cast<size_t>(outSz - n));
    return true;
}

bool SMIFMRI::getResponse(uint16_t cmd, void* inBuf, int inSz, void* outBuf, int outSz)
{
    _log.info("Getting SMIF cmd 0x%x, outSz is %d bytes.", cmd, outSz);
    // The upper limit on inSz comes from the 16-bit pktsize field. A refusal here leaves outBuf
    // untouched.
    if (_fd == -1 || inBuf == nullptr || outBuf == nullptr || inSz < static_cast<int>(sizeof(pkt_hdr)) ||
        inSz > 0xFFFF || outSz < 0 || outSz > SMIF_REPLY_AREA) {
        _log.error("SMIF cmd 0x%x not sent: no node open or sizes out of range (%d, %d)", cmd, inSz, outSz);
        return false;
    }
    pkt_hdr h = {static_cast<uint16_t>(inSz), SMIF_FIXED_SEQNO, cmd, 0};
    memcpy(inBuf, &h, sizeof h);

    long n = KAVHost::devWrite(_fd, inBuf, static_cast<size_t>(inSz));
    for (int r = 1; n < 0; ++r) {
        int e = errno;
        _log.error("MP write failed with errno %d, retrycount is %d ", e, r);
        // Only EBUSY is worth another write; other errors end the exchange before a reply is
        // awaited. Up to four rewrites follow the first attempt.
        if (e != EBUSY) {
            _log.error("MP write failed with errno %d", e);
            return false;
        }
        _log.error("MP write failed with EBUSY errno %d, retrying, retrycount is %d", e, r);
        n = KAVHost::devWrite(_fd, inBuf, static_cast<size_t>(inSz));
        if (n >= 0) {
            _log.info("MP write success, retrycount is %d", r);
            break;
        }
        _log.error("MP write failed with errno %d", errno);
        if (r == 4)
            return false;
    }
    return fetchReply(cmd, SMIF_FIXED_SEQNO, 4, true, outBuf, outSz);
}

bool SMIFMRI::getResponseWS(uint16_t cmd, void* inBuf, int inSz, void* outBuf, int outSz)
{
    _log.info("Getting SMIF cmd 0x%x, outSz is %d bytes.", cmd, outSz);
    // outSz must hold at least 12 bytes here, because a reply of that length is accepted and its
    // error code has to fit the record.
    if (_fd == -1 || inBuf == nullptr || outBuf == nullptr || inSz < static_cast<int>(sizeof(pkt_hdr)) ||
        inSz > 0xFFFF || outSz < static_cast<int>(sizeof(pkt_hdr)) + 4 || outSz > SMIF_REPLY_AREA) {
        _log.error("SMIF cmd 0x%x not sent: no node open or sizes out of range (%d, %d)", cmd, inSz, outSz);
        return false;
    }
    pkt_hdr h;
    // The header is read back first so that the caller's seqno survives; fetchReply then expects
    // the same number in the reply.
    memcpy(&h, inBuf, sizeof h);
    h.pktsize = static_cast<uint16_t>(inSz);
    h.cmdno = cmd;
    h.resv = 0;
    memcpy(inBuf, &h, sizeof h);

    if (KAVHost::devWrite(_fd, inBuf, static_cast<size_t>(inSz)) < 0) {
        int e = errno;
        if (e == EBUSY) {
            _log.error("MP write failed with EBUSY errno %d, retrying", e);
            if (KAVHost::devWrite(_fd, inBuf, static_cast<size_t>(inSz)) < 0) {
                _log.error("MP write failed with errno %d", errno);
                return false;
            }
        } else {
            _log.error("MP write failed with errno %d", e);
            return false;
        }
    }
    // Replies of this kind vary in length; the header and the error code
    // must be there, and the rest of the record is zero past the reply.
    return fetchReply(cmd, h.seqno, 1, false, outBuf, outSz);
}
