#ifndef KAV_MPMRASMIF_H
#define KAV_MPMRASMIF_H
// The management processor asked directly with SMIF commands; also the SNMP
// trap pass-through and the blob store.

#include <list>
#include <string>

#include "MPMRA.h"
#include "SMIFMRI.h"

// One SNMP variable binding as the indication senders fill it.
struct varbind {
    uint32_t variable_type;      // type code, passed on unchanged
    uint32_t num_oid_components; // at most 24
    uint32_t len_data_bytes;     // at most 48
    uint32_t oid_components[24];
    uint8_t data[48];
};

class KAV_EXPORT MPMRASMIF : public MPMRA {
public:
    explicit MPMRASMIF(Logger& log);
    ~MPMRASMIF() override;

    MRAStatusEnum setOSHostNameInMP(const std::string& hostName) override;
    void gatherData() override;
    MRAStatusEnum getUpdatedMPNicStatus(mpNICCondEnum& condition) override;
    MRAStatusEnum updateMPStatus(mpData& mp) override;
    MRAStatusEnum updateMPFW(mpData& mp) override;
    MRAStatusEnum updateMPIPAddress(mpData& mp) override;

    void getMPS(SMIFMRI* smif);
    void fillData(mpData& mp, const pkt_8002& status, const pkt_8032& nic, const pkt_8067& misc,
                  const pkt_805D& security, const pkt_8120& ipv6);
    void fillDataLumo(mpData& mp, const pkt_8002& status, const pkt_8032& nic, const pkt_8067& misc,
                      const pkt_805D& security, const pkt_8120& ipv6);
    void fillDataEmpty(mpData& mp);
    void getNicCondition(const pkt_8032& nic, const pkt_8002& status, mpData& mp);
    void getIPv6Info(const pkt_8120& ipv6, mpData& mp);
    void getMPFW(const pkt_8002& status, mpData& mp);
    void cleanStr(std::string& text);
    void fillPCIData(mpData& mp);
    void setMPHostName(const std::string& hostName, SMIFMRI* smif);

    // SNMP trap pass-through and blob store.
    MRAStatusEnum sentSnmpTrapPassThrough(uint32_t& trapNumber, std::list<varbind>& bindings);
    MRAStatusEnum getLumoBlobData(const std::string& nameSpace, const std::string& blobName, std::string& out);
    MRAStatusEnum getLumoBlobList(const std::string& nameSpace, const std::string& separator);

private:
    // One exchange on a node of its own: open, exchange, close.
    bool exchangeAlone(SMIFMRI& smif, uint16_t cmd, void* reply, int size);
};

// The IPv6 text of 16 address bytes: eight groups of four upper-case hex
// digits, or "::" when all are zero.
KAV_EXPORT void decodeAddress(const uint8_t* addr, char* out, size_t len);

// Where the management processor's PCI functions come from: the PCI device
// adapter, seen through the few calls the gathering makes.
class KAV_EXPORT MPPCIDeviceSource {
public:
    virtual ~MPPCIDeviceSource() {}
    virtual MRAStatusEnum getFirstData() = 0;
    virtual MRAStatusEnum getNextData() = 0;
    virtual MRAStatusEnum getSubVendorID(uint16_t& id) = 0;
    virtual MRAStatusEnum getSubDeviceID(uint16_t& id) = 0;
    virtual MRAStatusEnum getPCITuple(MP_PCIData& tuple) = 0;
};
typedef MPPCIDeviceSource* (*MPPCIDeviceSourceFactory)(Logger& log);
// The source in force (null: none could be made); tests may put their own.
KAV_EXPORT MPPCIDeviceSource* createMPPCIDeviceSource(Logger& log);
KAV_EXPORT void setMPPCIDeviceSourceFactory(MPPCIDeviceSourceFactory factory);

#endif
