#include "PowerMeterSMIF.h"

#include <cstdio>
#include <cstring>

#include "HostSeam.h"
#include "PowerMeterPackets.h"
#include "SMIFMRI.h"

namespace {

// The access tag is a key of the management processor: it is configured
// at installation, read when a request is built and never logged.
bool accessTag(Logger& log, uint8_t (&tag)[8])
{
    FILE* f = fopen(KAVHost::hostPath(KAV_I2C_ACCESS_TAG_FILE).c_str(), "r");
    char line[64] = "";
    bool ok = f != nullptr && fgets(line, sizeof line, f) != nullptr;
    if (f != nullptr)
        fclose(f);
    int n = 0;
    for (const char* p = line; ok && *p != '\0' && *p != '\n'; ++p) {
        int v;
        if (*p >= '0' && *p <= '9')
            v = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            v = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            v = *p - 'A' + 10;
        else if (*p == ' ' || *p == '\r')
            continue;
        else
            break;
        if (n >= 16) {
            n = 17;
            break;
        }
        if (n % 2 == 0)
            tag[n / 2] = static_cast<uint8_t>(v << 4);
        else
            tag[n / 2] = static_cast<uint8_t>(tag[n / 2] | v);
        ++n;
    }
    if (!ok || n != 16) {
        log.error("I2C access tag is not configured in %s", KAV_I2C_ACCESS_TAG_FILE);
        memset(tag, 0, sizeof tag);
        return false;
    }
    return true;
}

bool transaction(Logger& log, SMIFMRI& smif, uint16_t address, uint8_t engine, const uint8_t* data, uint8_t count,
                 const char* prefix, uint16_t& value)
{
    pkt_i2ctransnRequest req;
    pkt_i2ctransnResponse rsp;
    memset(&req, 0, sizeof req);
    memset(&rsp, 0, sizeof rsp);
    req.address = address;
    req.engine = engine;
    req.write_count = count;
    req.read_count = 3;
    if (!accessTag(log, req.magic))
        return false;
    memcpy(req.write_data, data, count);
    bool ok = smif.getResponse(SMIF_CMD_I2C_TRANSACTION, &req, sizeof req, &rsp, sizeof rsp);
    memset(req.magic, 0, sizeof req.magic);
    if (!ok)
        return false;
    if (rsp.errorcode != 0) {
        log.error("%sLumo transaction error, 0x%x", prefix, rsp.errorcode);
        return false;
    }
    if (static_cast<uint8_t>(rsp.read_data[0] + rsp.read_data[1] + rsp.read_data[2]) != 0) {
        log.error("%sChecksum Error", prefix);
        return false;
    }
    value = static_cast<uint16_t>(rsp.read_data[0] + 256 * rsp.read_data[1]);
    log.info("%sRegister value, 0x%x", prefix, value);
    return true;
}

bool readRegister(Logger& log, bool groves, uint16_t address, uint8_t engine, uint8_t offset, uint16_t& value)
{
    log.info(groves ? "Reading Groves register" : "Reading Cacophon register");
    SMIFMRI* smif = new SMIFMRI(log);
    if (!smif->openMP()) {
        delete smif;
        return false;
    }
    uint8_t checksum = static_cast<uint8_t>(-(address + offset));
    bool ok = groves ? _read_reg_groves(log, *smif, address, engine, offset, checksum, value)
                     : _read_reg(log, *smif, address, engine, offset, checksum, value);
    smif->closeMP();
    delete smif;
    return ok;
}

} // namespace

bool _read_reg(Logger& log, SMIFMRI& smif, uint16_t address, uint8_t engine, uint8_t offset, uint8_t checksum,
               uint16_t& value)
{
    const uint8_t data[2] = {offset, checksum};
    return transaction(log, smif, address, engine, data, 2, "", value);
}

bool _read_reg_groves(Logger& log, SMIFMRI& smif, uint16_t address, uint8_t engine, uint8_t offset,
                      uint8_t checksum, uint16_t& value)
{
    const uint8_t data[3] = {0, offset, checksum};
    return transaction(log, smif, address, engine, data, 3, "Groves ", value);
}

bool rd_cacophon_reg(Logger& log, uint16_t address, uint8_t engine, uint8_t offset, uint16_t& value)
{
    return readRegister(log, false, address, engine, offset, value);
}

bool rd_groves_reg(Logger& log, uint16_t address, uint8_t engine, uint8_t offset, uint16_t& value)
{
    return readRegister(log, true, address, engine, offset, value);
}

void get_pic_version(Logger& log, std::string& version)
{
    log.info("Getting PowerPIC FW version");
    SMIFMRI* smif = new SMIFMRI(log);
    if (!smif->openMP()) {
        delete smif;
        return;
    }
    uint16_t v = 0;
    bool ok = false;
    const uint8_t engines[3] = {0, 2, 3};
    for (int pass = 0; pass < 3 && !ok; ++pass) {
        for (uint8_t e : engines) {
            if (_read_reg(log, *smif, 0x30, e, 0, 0, v)) {
                ok = true;
                break;
            }
        }
        if (!ok)
            KAVHost::sleepMs(100);
    }
    smif->closeMP();
    delete smif;
    if (!ok)
        return;
    version = std::to_string((v >> 12) & 0xF) + "." + std::to_string((v >> 8) & 0xF);
}
