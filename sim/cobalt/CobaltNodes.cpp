// The simulated controllers' device nodes and native instances.

#include <cerrno>
#include <cstring>
#include <memory>
#include <scsi/scsi_ioctl.h>
#include <scsi/sg.h>
#include <sys/sysmacros.h>

#include "Backends.h"
#include "Cobalt.h"
#include "VmkmgmtBackend.h"

namespace Sim {

namespace {

// The controller a path belongs to, -1 when none; sets the volume number
// for per-volume nodes.
int controllerOf(const std::string& path, int* volume)
{
    Cobalt& cb = Cobalt::instance();
    const json& s = cb.section();
    // Without a scripted section no path belongs to a controller, and volume is left as the caller
    // set it.
    if (!s.is_object())
        return -1;
    // References only: a controller of many drives is not copied per call.
    static const json none = json::array();
    // find() is used because operator[] on a const json must not be given a missing key; an absent
    // list falls back to the empty array and the loop runs zero times.
    auto cit = s.find("controllers");
    const json& cs = cit != s.end() ? *cit : none;
    for (size_t i = 0; i < cs.size(); ++i) {
        // volumeNodes maps a path to its volume number and is tried before the plain list, so a
        // path in both counts as a volume node.
        auto vit = cs[i].find("volumeNodes");
        if (vit != cs[i].end() && vit->is_object() && vit->contains(path)) {
            if (volume)
                *volume = (*vit)[path].get<int>();
            return static_cast<int>(i);
        }
        auto nit = cs[i].find("nodes");
        for (const json& n : nit != cs[i].end() ? *nit : none)
            if (n.get<std::string>() == path) {
                // -1 marks a controller's own node; the GETLUNINFO branch of ioctl() later tests
                // for a number of 0 or more.
                if (volume)
                    *volume = -1;
                return static_cast<int>(i);
            }
    }
    return -1;
}

// Runs one command with the scripted faults; false when the transport
// itself fails (errno set).
bool run(int c, CobaltCommand cmd, uint8_t* buf, uint32_t size, CobaltReply& r)
{
    Cobalt& cb = Cobalt::instance();
    // Recorded before the fault lookup, so commands that are made to fail appear in the record
    // too.
    cb.record(cmd);
    CobaltFault f;
    bool faulted = cb.takeFault(c, cmd.code(), f, cmd.node);
    if (faulted) {
        // The kinds handled here replace the answer, so cobaltAnswer() is never reached. Short and
        // Garbled take the default branch, because they need a real answer to damage afterwards.
        switch (f.kind) {
        case CobaltFault::IoctlErrno:
            errno = f.value;
            return false;
        case CobaltFault::Gone:
            cb.markGone(cmd.node);
            errno = ENODEV;
            return false;
        case CobaltFault::Silent:
            r.commandStatus = 0xFFFF; // the caller leaves everything as it was
            return true;
        case CobaltFault::CommandStatus:
            r.commandStatus = static_cast<uint16_t>(f.value);
            // Builds a check condition with fixed-format sense: the low four bits of offset become
            // the sense key, and the additional length of 10 plus the 8 header bytes gives the 18
            // in senseLen.
            if (f.value == 1) {
                r.scsiStatus = 2;
                r.sense[0] = 0x70;
                r.sense[2] = static_cast<uint8_t>(f.offset & 0x0F);
                r.sense[7] = 10;
                r.senseLen = 18;
            }
            // Half the transfer is reported as missing, so a size of 96 gives a residual of 48;
            // the buffer itself is not touched.
            if (f.value == 2)
                r.residual = size / 2;
            return true;
        default:
            break;
        }
    }
    cobaltAnswer(c, cmd.lun, cmd.cdb, cmd.cdbLen, cmd.direction, buf, size, r);
    // Truncates a real answer. With value 36 and size 96, bytes 36 to 95 are zeroed and the
    // residual is 60. A value at or above size keeps all the data, but the status still becomes 2.
    if (faulted && f.kind == CobaltFault::Short && cmd.direction == 2 && buf != nullptr) {
        uint32_t keep = static_cast<uint32_t>(f.value) < size ? static_cast<uint32_t>(f.value) : size;
        memset(buf + keep, 0, size - keep);
        r.commandStatus = 2;
        r.residual = size - keep;
    }
    // Overwrites four bytes of the real answer in host byte order. A word that would cross the end
    // is skipped: with size 12, offset 8 is applied and offset 9 is not. Status and residual stay
    // as answered.
    if (faulted && f.kind == CobaltFault::Garbled && buf != nullptr && f.offset >= 0 &&
        static_cast<uint32_t>(f.offset) + 4 <= size) {
        uint32_t v = static_cast<uint32_t>(f.value);
        memcpy(buf + f.offset, &v, 4);
    }
    return true;
}

// A template because the ioctl record and the native record are separate types with the same field
// names. The sense copy takes its length from the record, so r.sense must be at least as large as
// SenseInfo.
template <typename Record>
void complete(Record& rec, const CobaltReply& r)
{
    rec.CommandStatus = r.commandStatus;
    rec.ScsiStatus = r.scsiStatus;
    rec.ResidualCnt = r.residual;
    rec.SenseLen = r.senseLen;
    memcpy(rec.SenseInfo, r.sense, sizeof rec.SenseInfo);
    if (r.commandStatus == 4) {
        rec.MoreErrInfo[2] = 1;
        rec.MoreErrInfo[3] = 6;
    }
}

// One opened path. Commands arrive either directly through ioctl() or as a write() that parks an
// sg header and a read() that runs it; all of them end in run() with the path and controller index
// fixed at open.
class ControllerNode : public Node {
public:
    ControllerNode(const std::string& path, int c, int volume) : _path(path), _c(c), _volume(volume) {}

    long read(void* buf, size_t len) override
    {
        std::lock_guard<std::recursive_mutex> lock(Cobalt::instance().mutex());
        // A buffer too short for the header also gets EAGAIN, and the parked command stays pending
        // for a later read.
        if (!_pending || len < sizeof(sg_io_hdr_t)) {
            errno = EAGAIN;
            return -1;
        }
        // Cleared before the command runs, so one that fails is not run again by the next read.
        _pending = false;
        // The parked header is copied to the caller first, and sgio() then fills in the result
        // fields there.
        sg_io_hdr_t* h = static_cast<sg_io_hdr_t*>(buf);
        *h = _hdr;
        if (sgio(*h) != 0)
            return -1;
        return sizeof(sg_io_hdr_t);
    }

    // Only the header is copied. The command, data and sense pointers in it are followed at read()
    // time, so the caller must keep those buffers alive until then. There is a single slot: a
    // second write before a read replaces the first command.
    long write(const void* buf, size_t len) override
    {
        std::lock_guard<std::recursive_mutex> lock(Cobalt::instance().mutex());
        if (len < sizeof(sg_io_hdr_t)) {
            errno = EINVAL;
            return -1;
        }
        memcpy(&_hdr, buf, sizeof _hdr);
        _pending = true;
        return sizeof(sg_io_hdr_t);
    }

    int ioctl(unsigned long request, void* arg) override
    {
        Cobalt& cb = Cobalt::instance();
        std::lock_guard<std::recursive_mutex> lock(cb.mutex());
        cb.sync();
        // Checked on each call, as the section may have changed since the open: the path must
        // still resolve to the same controller index. This also guarantees that indexing
        // controllers with _c below finds an entry.
        if (cb.nodeGone(_path) || controllerOf(_path, nullptr) != _c) {
            errno = ENODEV;
            return -1;
        }
        if (request == BMIC_IOCTL_PASSTHRU)
            return passthru(*static_cast<IOCTL_Command_struct*>(arg));
        CobaltFault f;
        // These two requests carry no CDB, so the pseudo code 0xFE stands in for the opcode when a
        // fault is looked up. Pass-through commands returned earlier, as run() takes their faults.
        if ((request == BMIC_IOCTL_GETPCIINFO || request == BMIC_IOCTL_GETLUNINFO) &&
            cb.takeFault(_c, 0xFE, f, _path)) {
            // The driver's own information ioctls fail as a whole.
            if (f.kind == CobaltFault::Gone)
                cb.markGone(_path);
            errno = f.kind == CobaltFault::IoctlErrno ? f.value : ENODEV;
            return -1;
        }
        if (request == BMIC_IOCTL_GETPCIINFO) {
            bmic_pci_info_ioctl_t* p = static_cast<bmic_pci_info_ioctl_t*>(arg);
            unsigned d = 0, b = 0, dv = 0, fn = 0;
            cobaltPciAddress(cb.section()["controllers"][_c], d, b, dv, fn);
            p->bus = static_cast<uint8_t>(b);
            // Device in the upper five bits, function in the lower three: device 3, function 1
            // gives 0x19.
            p->dev_fn = static_cast<uint8_t>((dv << 3) | fn);
            p->domain = static_cast<uint16_t>(d);
            p->board_id = cobaltBoardId(cb.section()["controllers"][_c]);
            return 0;
        }
        // On a controller's own node _volume is -1, so this request falls through to ENOTTY.
        if (request == BMIC_IOCTL_GETLUNINFO && _volume >= 0) {
            bmic_logvol_info_ioctl_t* l = static_cast<bmic_logvol_info_ioctl_t*>(arg);
            l->LunID = static_cast<uint32_t>(_volume);
            l->num_opens = 1;
            l->num_parts = 0;
            return 0;
        }
        if (request == SG_IO)
            return sgio(*static_cast<sg_io_hdr_t*>(arg));
        if (request == SCSI_IOCTL_SEND_COMMAND)
            return sendCommand(static_cast<uint8_t*>(arg));
        errno = ENOTTY;
        return -1;
    }

    // Always ready for what was asked, since a command runs to completion inside read() and there
    // is nothing to wait for.
    short pollEvents(short requested) override { return requested & (POLLIN | POLLOUT); }

private:
    int passthru(IOCTL_Command_struct& rec)
    {
        CobaltCommand cmd;
        cmd.controller = _c;
        cmd.node = _path;
        memcpy(cmd.lun, rec.LUN_info, 8);
        memcpy(cmd.cdb, rec.CDB, 16);
        cmd.cdbLen = rec.CDBLen;
        // The transfer direction sits in the top two bits of type: 0x80 gives 2, the value run()
        // requires for a Short fault.
        cmd.direction = rec.type >> 6;
        cmd.size = rec.buf_size;
        CobaltReply r;
        if (!run(_c, cmd, rec.buf, rec.buf_size, r))
            return -1;
        // 0xFFFF is the marker of a Silent fault: the record keeps what the caller put in it,
        // while the ioctl still reports success.
        if (r.commandStatus != 0xFFFF)
            complete(rec, r);
        return 0;
    }

    int sgio(sg_io_hdr_t& h)
    {
        CobaltCommand cmd;
        cmd.controller = _c;
        cmd.node = _path;
        cmd.scsiGeneric = true;
        // Clamped to the 16 bytes copied into the command, whatever length the header claims.
        cmd.cdbLen = h.cmd_len > 16 ? 16 : h.cmd_len;
        memcpy(cmd.cdb, h.cmdp, cmd.cdbLen);
        cmd.direction = h.dxfer_direction;
        cmd.size = h.dxfer_len;
        CobaltReply r;
        uint8_t* buf = static_cast<uint8_t*>(h.dxferp);
        // Only reads hand over the data buffer. For other directions run() gets null, which also
        // keeps Short and Garbled faults from touching the caller's data.
        if (!run(_c, cmd, cmd.direction == SG_DXFER_FROM_DEV ? buf : nullptr, h.dxfer_len, r))
            return -1;
        // Cleared before the marker test, so a Silent fault looks like a clean completion, with
        // resid left as the caller had it.
        h.status = h.host_status = h.driver_status = 0;
        h.sb_len_wr = 0;
        if (r.commandStatus == 0xFFFF)
            return 0;
        if (r.commandStatus == 1 || r.scsiStatus == 2) {
            h.status = 2;
            // The sense copy is bounded by both the caller's buffer and the reply's own array.
            size_t n = h.mx_sb_len < sizeof r.sense ? h.mx_sb_len : sizeof r.sense;
            if (h.sbp != nullptr)
                memcpy(h.sbp, r.sense, n);
            h.sb_len_wr = static_cast<unsigned char>(n);
        } else if (r.commandStatus >= 4) {
            h.host_status = 7; // the command did not reach the device
        }
        // For a command status of 2 or 3 without a check condition this is the only sign of
        // trouble: a scripted status 2 on 96 bytes gives resid 48 with status and host_status 0.
        h.resid = static_cast<int>(r.residual);
        return 0;
    }

    int sendCommand(uint8_t* arg)
    {
        // The argument starts with two 32-bit lengths, input then output, and the CDB follows at
        // byte 8.
        uint32_t inlen, outlen;
        memcpy(&inlen, arg, 4);
        memcpy(&outlen, arg + 4, 4);
        CobaltCommand cmd;
        cmd.controller = _c;
        cmd.node = _path;
        cmd.scsiGeneric = true;
        uint8_t op = arg[8];
        // The request has no CDB length, so it is derived from the opcode: 0x12 gives 6, 0x25
        // gives 10, 0x88 gives 16.
        cmd.cdbLen = op < 0x20 ? 6 : op < 0x60 ? 10 : 16;
        memcpy(cmd.cdb, arg + 8, cmd.cdbLen);
        cmd.direction = outlen > 0 ? SG_DXFER_FROM_DEV : SG_DXFER_TO_DEV;
        cmd.size = outlen > 0 ? outlen : inlen;
        CobaltReply r;
        std::vector<uint8_t> out(256, 0);
        // At most 248 bytes are answered and copied back, while cmd.size keeps the length the
        // caller asked for.
        uint32_t n = outlen > 248 ? 248 : outlen;
        if (!run(_c, cmd, outlen > 0 ? out.data() : nullptr, n, r))
            return -1;
        if (r.commandStatus != 0 && r.commandStatus != 0xFFFF)
            return 2 << 1; // the check-condition status byte, as the ioctl returns it
        // The reply overwrites the CDB in place, from byte 8 on; on a failed command the return
        // above leaves the CDB intact.
        if (outlen > 0)
            memcpy(arg + 8, out.data(), n);
        return 0;
    }

    std::string _path;
    // Index into the section's controllers array as it was at open; ioctl() refuses to work once
    // the path maps elsewhere.
    int _c;
    int _volume;
    bool _pending = false;
    sg_io_hdr_t _hdr;
};

bool servesPath(const std::string& path) { return Cobalt::instance().servesPath(path); }

std::unique_ptr<Node> openNode(const std::string& path, int /*flags*/)
{
    Cobalt& cb = Cobalt::instance();
    std::lock_guard<std::recursive_mutex> lock(cb.mutex());
    cb.sync();
    CobaltFault f;
    int volume = -1;
    int c = controllerOf(path, &volume);
    // Tested before the fault lookup, which needs a valid controller index.
    if (c < 0 || cb.nodeGone(path)) {
        errno = ENOENT;
        return nullptr;
    }
    // A node that vanishes before it is opened.
    if (cb.takeFault(c, 0xFF, f, path) && f.kind == CobaltFault::Gone) {
        // Marking the path makes later opens and stats fail as well, not just this one.
        cb.markGone(path);
        errno = ENOENT;
        return nullptr;
    }
    return std::unique_ptr<Node>(new ControllerNode(path, c, volume));
}

int statNode(const std::string& path, struct stat* st)
{
    Cobalt& cb = Cobalt::instance();
    std::lock_guard<std::recursive_mutex> lock(cb.mutex());
    if (cb.nodeGone(path)) {
        errno = ENOENT;
        return -1;
    }
    // Each path not marked gone gets the same answer: a root-owned character device with mode 0600
    // and device number 104:0. The controller list is not consulted here.
    memset(st, 0, sizeof *st);
    st->st_mode = S_IFCHR | 0600;
    st->st_uid = 0;
    st->st_rdev = makedev(104, 0);
    return 0;
}

// ---- native instances -----------------------------------------------------

struct NativeApi {
    std::string name;
};

// The native way to the same controllers: open() matches an API name, and invoke() selects the
// operation by callback id and the controller by its native position. Pass-through commands share
// run() and complete() with the device nodes.
class Drivers : public Vmkmgmt::Backend {
public:
    int open(const vmk_MgmtApiSignature* sig, void** token) override
    {
        Cobalt& cb = Cobalt::instance();
        std::lock_guard<std::recursive_mutex> lock(cb.mutex());
        cb.sync();
        if (!cb.section().is_object())
            return VMK_NOT_FOUND;
        for (const json& a : cb.section().value("nativeApis", json::array()))
            if (a.get<std::string>() == sig->name) {
                *token = new NativeApi{sig->name};
                // The token belongs to the caller until it is handed to close(); on the failing
                // returns *token is not written.
                return VMK_OK;
            }
        return VMK_NOT_FOUND;
    }

    // The callback id fixes the meaning of p. Driver info takes the result and a status word; the
    // other two take an instance number, a record and a status word. A wrong count ends in
    // VMK_BAD_PARAM.
    int invoke(void* /*token*/, uint64_t id, uint32_t n, void** p) override
    {
        Cobalt& cb = Cobalt::instance();
        std::lock_guard<std::recursive_mutex> lock(cb.mutex());
        cb.sync();
        // value() returns a copy, which this reference keeps alive until the function returns.
        const json& cs = cb.section().value("controllers", json::array());
        if (id == QNCB_CB_DRIVER_INFO && n == 2) {
            QNCB_DriverInfo* info = static_cast<QNCB_DriverInfo*>(p[0]);
            memset(info, 0, sizeof *info);
            snprintf(info->driverName, sizeof info->driverName, "nqncb");
            snprintf(info->driverVersion, sizeof info->driverVersion, "1.2.4-QN");
            // Empty slots need an explicit id, because the zero left by memset could be read as
            // instance 0.
            for (auto& d : info->deviceInstances)
                d.id = 0xFFFFFFFF;
            for (const json& c : cs) {
                if (!c.contains("native"))
                    continue;
                int pos = c["native"].value("position", 0);
                // The position is the slot index, so one outside the array is skipped. If two
                // controllers share a position, the later one fills the slot, matching the lookup
                // further down.
                if (pos < 0 || pos >= QNCB_MAX_INSTANCES)
                    continue;
                info->deviceInstances[pos].id = c["native"].value("id", pos);
                snprintf(info->deviceInstances[pos].fwVersion, 32, "%s", c.value("firmware", "").c_str());
            }
            *static_cast<uint32_t*>(p[1]) = 0;
            return VMK_OK;
        }
        if ((id == QNCB_CB_PCI_INFO || id == QNCB_CB_PASSTHRU) && n == 3) {
            uint32_t instance = *static_cast<uint32_t*>(p[0]);
            int c = -1;
            // Instances are matched by position, not by the id reported in driver info. The loop
            // does not stop at a match, so the last one wins. With positions 0 and 2, instance 1
            // leaves c at -1 and the status word becomes 1.
            for (size_t i = 0; i < cs.size(); ++i)
                if (cs[i].contains("native") && cs[i]["native"].value("position", 0) == static_cast<int>(instance))
                    c = static_cast<int>(i);
            *static_cast<uint32_t*>(p[2]) = c < 0 ? 1 : 0;
            if (c < 0)
                return VMK_NOT_FOUND;
            if (id == QNCB_CB_PCI_INFO) {
                qncbPciInfo* pi = static_cast<qncbPciInfo*>(p[1]);
                unsigned d = 0, b = 0, dv = 0, fn = 0;
                cobaltPciAddress(cs[c], d, b, dv, fn);
                pi->Bus = static_cast<uint8_t>(b);
                pi->DevFn = static_cast<uint8_t>((dv << 3) | fn);
                pi->Segment = static_cast<uint16_t>(d);
                pi->PciID = cobaltBoardId(cs[c]);
                // An optional hex string lets the board word differ from the PCI id: "1f" gives
                // 31. Without it both fields are equal.
                pi->BoardID = cs[c]["native"].contains("pciBoardWord")
                                  ? static_cast<uint32_t>(std::stoul(
                                        cs[c]["native"]["pciBoardWord"].get<std::string>(), nullptr, 16))
                                  : pi->PciID;
                return VMK_OK;
            }
            qncbPassthruCommand* rec = static_cast<qncbPassthruCommand*>(p[1]);
            CobaltCommand cmd;
            cmd.controller = c;
            cmd.native = true;
            memcpy(cmd.lun, rec->LUN_info, 8);
            memcpy(cmd.cdb, rec->CDB, 16);
            cmd.cdbLen = rec->CDBLen;
            cmd.direction = rec->type >> 6;
            cmd.size = rec->buf_size;
            CobaltReply r;
            // The record carries the buffer address as an integer; it is turned back into a
            // pointer and used directly, so it must be valid in this process.
            uint8_t* buf = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(rec->buf));
            // A transport failure shows only in the return code: the status word was already set
            // to 0 when the instance was found.
            if (!run(c, cmd, buf, rec->buf_size, r))
                return VMK_NOT_SUPPORTED;
            if (r.commandStatus != 0xFFFF)
                complete(*rec, r);
            return VMK_OK;
        }
        // The call is counted but still refused with VMK_BAD_PARAM, like an unknown id.
        if (id == QNCB_CB_RESERVED)
            cb.countReservedCallback();
        return VMK_BAD_PARAM;
    }

    // The cast restores the type that open() allocated, which delete needs to destroy the string
    // inside.
    void close(void* token) override { delete static_cast<NativeApi*>(token); }
};

} // namespace

void serveCobaltNodes()
{
    // Registers the three functions under one name: one claims paths, one opens them, one answers
    // stat.
    Devices::instance().serve("cobalt", servesPath, openNode, statNode);
}

} // namespace Sim

// C linkage and default visibility keep the symbol under this plain name, so it can be found by
// name from outside the library.
extern "C" __attribute__((visibility("default"))) Vmkmgmt::Backend* kav_vmkmgmt_backend()
{
    // Created on the first call and shared by all later ones. It is never deleted, so the pointer
    // stays valid during process exit, and callers must not free it.
    static Sim::Drivers* d = new Sim::Drivers();
    return d;
}
