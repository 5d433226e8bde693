// The SNMP trap pass-through and the blob store of MPMRASMIF.

#include <cstdio>
#include <cstring>
#include <new>

#include "MPMRASMIF.h"

namespace {

const uint32_t enterpriseOid[7] = {1, 3, 6, 1, 4, 1, 47011};

void cutInto(char* dst, size_t size, const std::string& src)
{
    memset(dst, 0, size);
    memcpy(dst, src.data(), src.size() < size ? src.size() : size);
}

// An interface object with its node open, or null (said on standard
// output, as the blob store's callers expect).
SMIFMRI* openBlobChannel(Logger& log)
{
    SMIFMRI* smif = new (std::nothrow) SMIFMRI(log);
    if (smif != nullptr && !smif->openMP()) {
        printf("MP could not be initialized \n");
        delete smif;
        smif = nullptr;
    }
    return smif;
}

} // namespace

MRAStatusEnum MPMRASMIF::sentSnmpTrapPassThrough(uint32_t& trapNumber, std::list<varbind>& bindings)
{
    _log.info("Inside sentSnmpTrapPassThrough function ");
    pkt_000E req;
    pkt_800E resp;
    memset(&req, 0, sizeof req);
    memset(&resp, 0, sizeof resp);
    req.generic_trap_type = 6;
    req.enterprise_type_value = trapNumber;
    req.num_enterprise_oid_components = 7;
    memcpy(req.enterprise_oid_components, enterpriseOid, sizeof enterpriseOid);

    size_t used = 0;
    uint32_t packed = 0;
    for (const varbind& v : bindings) {
        // Counts beyond the binding's arrays would copy past them; such a
        // binding cannot be packed faithfully and ends the packing like one
        // that does not fit.
        size_t size = 12 + 4 * static_cast<size_t>(v.num_oid_components) + v.len_data_bytes;
        if (v.num_oid_components > 24 || v.len_data_bytes > 48 || size > sizeof req.variable_bindings - used) {
            _log.info("exceeded Maximum number of varbinds , varbind length is:%d", static_cast<int>(used));
            break;
        }
        uint8_t* at = req.variable_bindings + used;
        memcpy(at, &v.variable_type, 4);
        memcpy(at + 4, &v.num_oid_components, 4);
        memcpy(at + 8, &v.len_data_bytes, 4);
        memcpy(at + 12, v.oid_components, 4 * v.num_oid_components);
        memcpy(at + 12 + 4 * v.num_oid_components, v.data, v.len_data_bytes);
        used += size;
        ++packed;
    }
    req.num_varbinds = packed;
    _log.info("travers length is:%d", static_cast<int>(used));
    for (size_t i = 0; i < used; ++i)
        _log.info("pRequest.variable_bindings data[%d] is %X", static_cast<int>(i), req.variable_bindings[i]);

    SMIFMRI* smif = new (std::nothrow) SMIFMRI(_log);
    if (smif == nullptr)
        return MRA_STATUS_FAILED;
    bool ok = false;
    if (smif->openMP()) {
        _log.info("sizeof(pRequest) :%d", static_cast<int>(sizeof req));
        ok = smif->getResponse(0x000E, &req, sizeof req, &resp, sizeof resp);
        smif->closeMP();
    }
    delete smif;
    _log.info("pResponse.error_code is %d ", resp.error_code);
    if (ok && resp.error_code == 0)
        return MRA_STATUS_SUCCESS;
    _log.info("MRA_STATUS_FAILED");
    return MRA_STATUS_FAILED;
}

MRAStatusEnum MPMRASMIF::getLumoBlobData(const std::string& nameSpace, const std::string& blobName, std::string& out)
{
    _log.info("Inside getLumoBlobData() ");
    _LUMOBLOBOPEN_REQ open;
    memset(&open, 0, sizeof open);
    open.blobQUILLheader.sequence = 0;
    open.blobQUILLheader.serviceId = 0;
    open.blobQUILLreq.opcode = LUMOBLOB_OPEN;
    open.blobQUILLreq.dataLength = 64;
    open.blobQUILLreq.opParam = 0;
    cutInto(open.blobIdentity.name, sizeof open.blobIdentity.name, blobName);
    cutInto(open.blobIdentity.name_space, sizeof open.blobIdentity.name_space, nameSpace);

    SMIFMRI* smif = openBlobChannel(_log);
    if (smif == nullptr)
        return MRA_STATUS_FAILED;
    _log.info("calling getLumoBlobResponse for OPEN");
    _LUMOBLOBOPEN_RSP openResp;
    memset(&openResp, 0, sizeof openResp);
    bool failed = false;
    bool ok = smif->getResponseWS(0x0108, &open, sizeof open, &openResp, sizeof openResp);
    if (ok && openResp.blobQUILLresp.errorCode == LUMOBLOB_MORE_DATA) {
        printf(" BLOB Resoponse:ERR_BLOB_MORE_DATA\n");
        out.clear();
        _pkt_8108 piece;
        memset(&piece, 0, sizeof piece);
        uint16_t sequence = 0;
        do {
            _log.info("entered in DO-While ");
            _pkt_0108 read;
            memset(&read, 0, sizeof read);
            read.blobQUILLheader.sequence = ++sequence;
            read.blobQUILLheader.serviceId = 0;
            read.blobQUILLreq.opcode = LUMOBLOB_READ;
            read.blobQUILLreq.dataLength = 0;
            read.blobQUILLreq.opParam = openResp.blobQUILLresp.blobInfo;
            _log.info("calling getLumoBlobResponse for READ");
            if (!smif->getResponseWS(0x0108, &read, sizeof read, &piece, sizeof piece)) {
                _log.info("MP write Failed - READ ");
                failed = true;
                break;
            }
            // The piece must lie inside what the reply carried.
            size_t carried = piece.blobQUILLheader.size > 20 ? piece.blobQUILLheader.size - 20u : 0;
            uint16_t len = piece.blobQUILLresp.dataLength;
            if (len > 1024 || len > carried) {
                _log.info("blob contains more than 1024 bytes");
                failed = true;
                break;
            }
            if (len > 0) {
                out.append(reinterpret_cast<const char*>(piece.data), len);
                _log.info("data appended ");
            }
        } while (piece.blobQUILLresp.errorCode == LUMOBLOB_MORE_DATA);
        if (!failed && piece.blobQUILLresp.errorCode != LUMOBLOB_DONE)
            failed = true;
    } else {
        _log.info("Failed MP write -OPEN");
        failed = true;
    }
    smif->closeMP();
    delete smif;
    _log.info("Blob data read completed ");
    return failed ? MRA_STATUS_FAILED : MRA_STATUS_SUCCESS;
}

MRAStatusEnum MPMRASMIF::getLumoBlobList(const std::string& nameSpace, const std::string& separator)
{
    _log.info("Inside LumoBlobList() ");
    _LUMOBLOBLIST_REQ req;
    memset(&req, 0, sizeof req);
    req.blobQUILLheader.sequence = 0;
    req.blobQUILLreq.opcode = LUMOBLOB_LIST;
    req.blobQUILLreq.dataLength = 64;
    req.blobQUILLreq.opParam = 0;
    cutInto(req.blobList.name_space, sizeof req.blobList.name_space, nameSpace);
    cutInto(req.blobList.separator, sizeof req.blobList.separator, separator);
    req.blobList.skip_first = 0;
    req.blobList.number_of_blob_names_returned = 0;

    SMIFMRI* smif = openBlobChannel(_log);
    if (smif == nullptr)
        return MRA_STATUS_FAILED;
    printf(" BLOB Resoponse:ERR_BLOB_MORE_DATA\n");
    _LUMOBLOBLIST_RSP resp;
    memset(&resp, 0, sizeof resp);
    bool ok = smif->getResponseWS(0x0108, &req, sizeof req, &resp, sizeof resp);
    std::string names(reinterpret_cast<const char*>(resp.blobList.data),
                      strnlen(reinterpret_cast<const char*>(resp.blobList.data), sizeof resp.blobList.data));
    if (ok) {
        printf("Bloblist data \n");
        if (resp.blobQUILLresp.errorCode == LUMOBLOB_DONE)
            printf("%s\n", names.c_str());
        else if (resp.blobQUILLresp.errorCode == LUMOBLOB_MORE_DATA)
            printf("more data \n%s\n", names.c_str());
    } else {
        printf("MP Write failed \n");
    }
    fflush(stdout);
    smif->closeMP();
    delete smif;
    return ok && resp.blobQUILLresp.errorCode == LUMOBLOB_DONE ? MRA_STATUS_SUCCESS : MRA_STATUS_FAILED;
}
