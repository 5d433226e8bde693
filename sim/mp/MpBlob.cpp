// The blob store behind SMIF command 0x0108.

#include <cstring>

#include "MpInternal.h"
#include "SMIFPackets.h"

namespace Sim {

namespace {

// "hex" wins over "text" when a blob has both; with neither key the blob is empty, which is still
// a blob that can be opened.
std::vector<uint8_t> blobBytes(const json& b)
{
    if (b.contains("hex"))
        return hexBytes(b["hex"].get<std::string>());
    std::string t = b.value("text", "");
    return std::vector<uint8_t>(t.begin(), t.end());
}

// Copies the first n bytes of a record, so a caller can send a fixed-size reply cut short; n must
// not exceed sizeof(T).
template <class T>
std::vector<uint8_t> bytesOf(const T& rec, size_t n = sizeof(T))
{
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&rec);
    return std::vector<uint8_t>(p, p + n);
}

// Sends only the header and the response part, with every field but the error code zero.
std::vector<uint8_t> failure(uint32_t code)
{
    _LUMOBLOBOPEN_RSP r;
    memset(&r, 0, sizeof r);
    r.blobQUILLresp.errorCode = code;
    return bytesOf(r, sizeof(_LUMOBLOBQUILL_HDR) + sizeof(_LUMOBLOBQUILL_RESP));
}

} // namespace

std::vector<uint8_t> blobReply(Mp& mp, const uint8_t* req, size_t n, MpBlobSession& blobs)
{
    if (n < sizeof(_LUMOBLOBQUILL_HDR) + sizeof(_LUMOBLOBQUILL_REQ))
        return failure(3);
    _LUMOBLOBQUILL_REQ q;
    memcpy(&q, req + sizeof(_LUMOBLOBQUILL_HDR), sizeof q);
    const json blobList = mp.section().value("blobs", json::array());

    if (q.opcode == LUMOBLOB_OPEN) {
        if (n < sizeof(_LUMOBLOBOPEN_REQ))
            return failure(3);
        _LUMOBLOBOPEN_REQ in;
        memcpy(&in, req, sizeof in);
        // strnlen, because a name that fills its field has no terminating NUL.
        std::string name(in.blobIdentity.name, strnlen(in.blobIdentity.name, sizeof in.blobIdentity.name));
        std::string ns(in.blobIdentity.name_space,
                       strnlen(in.blobIdentity.name_space, sizeof in.blobIdentity.name_space));
        _LUMOBLOBOPEN_RSP r;
        memset(&r, 0, sizeof r);
        r.blobIdentity = in.blobIdentity;
        // Stands unless the loop below finds a match.
        r.blobQUILLresp.errorCode = 2; // no such blob
        for (const json& b : blobList) {
            if (b.value("namespace", "") == ns && b.value("name", "") == name) {
                // Ids come from a running counter, and the bytes are copied into the session, so a
                // later change of the state does not disturb a blob that is being read.
                uint32_t id = blobs.next++;
                blobs.open[id].data = blobBytes(b);
                blobs.open[id].fault = b.value("fault", "");
                r.blobQUILLresp.errorCode = LUMOBLOB_MORE_DATA;
                r.blobQUILLresp.blobInfo = id;
                break;
            }
        }
        return bytesOf(r);
    }
    if (q.opcode == LUMOBLOB_READ) {
        auto it = blobs.open.find(q.opParam);
        if (it == blobs.open.end())
            return failure(3);
        MpBlobSession::Open& o = it->second;
        // The offset stays within the data, since a blob is erased once it is read to the end. A
        // blob of 2500 bytes goes out as 1024, 1024 and 452, the last with LUMOBLOB_DONE.
        size_t piece = o.data.size() - o.offset;
        if (piece > 1024)
            piece = 1024;
        _pkt_8108 r;
        memset(&r, 0, sizeof r);
        memcpy(r.data, o.data.data() + o.offset, piece);
        o.offset += piece;
        r.blobQUILLresp.dataLength = static_cast<uint16_t>(piece);
        r.blobQUILLresp.errorCode = o.offset < o.data.size() ? LUMOBLOB_MORE_DATA : LUMOBLOB_DONE;
        r.blobQUILLresp.blobInfo = q.opParam;
        // Only the announced length is wrong; the reply still carries `piece` bytes.
        if (o.fault == "oversize")
            r.blobQUILLresp.dataLength = 1025;
        if (o.fault == "unfinished") {
            // More is announced, but the next read finds no open blob.
            r.blobQUILLresp.errorCode = LUMOBLOB_MORE_DATA;
            // Ends the life of `o`; what follows may use only `r` and `piece`.
            blobs.open.erase(it);
        } else if (o.offset >= o.data.size()) {
            blobs.open.erase(it);
        }
        // A piece travels with only the bytes it carries.
        return bytesOf(r, sizeof(_LUMOBLOBQUILL_HDR) + sizeof(_LUMOBLOBQUILL_RESP) + piece);
    }
    if (q.opcode == LUMOBLOB_LIST) {
        if (n < sizeof(_LUMOBLOBLIST_REQ))
            return failure(3);
        _LUMOBLOBLIST_REQ in;
        memcpy(&in, req, sizeof in);
        std::string ns(in.blobList.name_space, strnlen(in.blobList.name_space, sizeof in.blobList.name_space));
        std::string sep(in.blobList.separator, strnlen(in.blobList.separator, sizeof in.blobList.separator));
        std::string names;
        uint32_t count = 0;
        for (const json& b : blobList) {
            if (b.value("namespace", "") != ns)
                continue;
            // The separator goes before each name but the first: "a", "b" with "," give "a,b".
            names += (count == 0 ? "" : sep) + b.value("name", "");
            ++count;
        }
        _LUMOBLOBLIST_RSP r;
        memset(&r, 0, sizeof r);
        r.blobList = in.blobList;
        // The struct copy above also brought the request's data bytes along; they must not show
        // behind the names.
        memset(r.blobList.data, 0, sizeof r.blobList.data);
        // The list is cut at 511 bytes, while the count below still covers all the names that
        // matched.
        memcpy(r.blobList.data, names.data(), names.size() < 511 ? names.size() : 511);
        r.blobList.number_of_blob_names_returned = count;
        r.blobQUILLresp.errorCode = LUMOBLOB_DONE;
        return bytesOf(r);
    }
    return failure(3);
}

} // namespace Sim
