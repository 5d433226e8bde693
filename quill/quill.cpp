// The channel library over the channel device layer.

#include "quill.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HostSeam.h"

namespace {

// Process-wide and unlocked, as callers serialise their use of a channel.
int initCount = 0;
channel* channels = nullptr;
uint16_t ipmiSequence = 1;

bool alive(hchannel ch)
{
    return ch != nullptr && ch->signature == QUILL_CHANNEL_SIGNATURE;
}

int createDevice(channel* ch)
{
    if (ch->hChannel != nullptr)
        return -1;
    VLRCIHANDLE h = nullptr;
    uint32_t st = VlrCiCreate(nullptr, &h, ch->parameters.s_pkt, ch->parameters.s_pkt_size, ch->parameters.r_pkt,
                              ch->parameters.r_pkt_size, ch->parameters.priority, nullptr);
    if (st != VlrCiSuccess)
        return -1;
    ch->hChannel = h;
    ch->need_reset = 0;
    return 0;
}

int sendPacket(channel* ch, const void* packet)
{
    QUILLHDR h;
    memcpy(&h, packet, sizeof h);
    uint32_t st = VlrCiSuccess;
    for (int attempt = 0; attempt < 11; ++attempt) {
        VlrCiSend(ch->hChannel, packet, h.Length, &st, nullptr);
        if (st != VlrCiErrFifoFull)
            break;
        if (attempt < 10)
            KAVHost::sleepMs(50);
    }
    if (st != VlrCiSuccess) {
        printf("send_packet: VlrCiSend failed (CiStatus=%d)\n", static_cast<int>(st));
        return -1;
    }
    return 0;
}

int recvPacket(channel* ch, void* packet, int length)
{
    if (ch->hChannel == nullptr || ch->need_reset || length < 0)
        return -1;
    uint32_t wait = ch->parameters.r_timeout;
    uint32_t st = VlrCiSuccess;
    int n = VlrCiRecv(ch->hChannel, packet, static_cast<uint32_t>(length), &st, wait != 0 ? &wait : nullptr);
    if (st == VlrCiErrFifoEmpty) {
        printf("recv_packet: Timeout\n");
        return -1;
    }
    if (st != VlrCiSuccess) {
        printf("recv_packet: VlrCiRecv failed (CiStatus=%d)\n", static_cast<int>(st));
        return -1;
    }
    if (n <= 7) {
        printf("recv_packet: Runt packet (Recv=%04X)\n", static_cast<unsigned>(n));
        return -1;
    }
    QUILLHDR h;
    memcpy(&h, packet, sizeof h);
    if (h.Length > length) {
        printf("recv_packet: Buffer overflow (PktLen=%04X, BuffLen=%04X)\n", h.Length, static_cast<unsigned>(length));
        return -1;
    }
    if (n >= h.Length || h.Command == 0xFFFF)
        return 0;
    printf("recv_packet: Incomplete packet (Recv=%04X, PktLen=%04X)\n", static_cast<unsigned>(n), h.Length);
    return -1;
}

} // namespace

extern "C" {

int quill_initialize(long context)
{
    if (++initCount == 1)
        return static_cast<int>(VlrCiInitialize(context));
    return initCount;
}

int quill_terminate(void)
{
    if (initCount == 0)
        return 0;
    if (--initCount == 0)
        while (channels != nullptr)
            quill_close(channels);
    return initCount;
}

int quill_create(hchannel* ch)
{
    return quill_create_special(ch, ChannelPurpose_Normal);
}

int quill_create_special(hchannel* out, channel_purpose purpose)
{
    channel* ch = static_cast<channel*>(calloc(1, sizeof(channel)));
    if (ch == nullptr || out == nullptr) {
        free(ch);
        return -1;
    }
    ch->signature = QUILL_CHANNEL_SIGNATURE;
    ch->purpose = purpose;
    ch->parameters.s_pkt = 2;
    ch->parameters.r_pkt = purpose == ChannelPurpose_IPMI_Alerts ? 4 : 2;
    ch->parameters.s_pkt_size = ch->parameters.r_pkt_size =
        purpose == ChannelPurpose_IPMI || purpose == ChannelPurpose_IPMI_Alerts ? 1024 : 4096;
    ch->parameters.priority = VlrCiNormalPriority;
    ch->parameters.r_timeout = QUILL_DEFAULT_TIMEOUT;
    ch->next = channels;
    if (channels != nullptr)
        channels->prev = ch;
    channels = ch;
    *out = ch;
    return createDevice(ch);
}

int quill_close(hchannel ch)
{
    if (!alive(ch))
        return -1;
    if (ch->prev != nullptr)
        ch->prev->next = ch->next;
    else
        channels = ch->next;
    if (ch->next != nullptr)
        ch->next->prev = ch->prev;
    if (ch->hChannel != nullptr)
        VlrCiClose(ch->hChannel);
    ch->signature = QUILL_CHANNEL_CLOSED;
    free(ch);
    return 0;
}

int quill_need_reset(hchannel ch)
{
    return alive(ch) ? ch->need_reset : 0;
}

int quill_reset(hchannel ch)
{
    if (!alive(ch) || !ch->need_reset)
        return 0;
    VlrCiClose(ch->hChannel);
    ch->hChannel = nullptr;
    KAVHost::sleepMs(200);
    return createDevice(ch) != 0 ? -1 : 0;
}

int quill_packet_exchange(hchannel ch, void* req, void* resp, int resp_buf_length)
{
    if (!alive(ch) || req == nullptr || resp == nullptr || ch->need_reset)
        return -1;
    if (ch->hChannel == nullptr && createDevice(ch) != 0)
        return -1;
    if (sendPacket(ch, req) != 0)
        return -1;
    QUILLHDR rq;
    memcpy(&rq, req, sizeof rq);
    for (int mismatches = 0;;) {
        if (recvPacket(ch, resp, resp_buf_length) != 0)
            return -1;
        QUILLHDR rp;
        memcpy(&rp, resp, sizeof rp);
        if (rp.Sequence == rq.Sequence)
            return 0;
        printf("quill_packet_exchange: Sequence number mismatch (%04X/%04X)\n", rp.Sequence, rq.Sequence);
        if (++mismatches == 5) {
            ch->need_reset = 1;
            return -1;
        }
    }
}

int quill_send(hchannel ch, void* packet)
{
    if (!alive(ch) || packet == nullptr)
        return -1;
    if (ch->need_reset) {
        printf("quill_send: Channel needs to be reset\n");
        return -1;
    }
    if (ch->hChannel == nullptr && createDevice(ch) != 0)
        return -1;
    return sendPacket(ch, packet);
}

int quill_recv(hchannel ch, void* packet, int packet_length)
{
    if (!alive(ch) || packet == nullptr)
        return -1;
    if (ch->need_reset) {
        printf("quill_recv: Channel needs to be reset\n");
        return -1;
    }
    if (ch->hChannel == nullptr && createDevice(ch) != 0)
        return -1;
    return recvPacket(ch, packet, packet_length);
}

int send_resceive_IPMI_message(hchannel ch, ipmi_req_buf* ipmi_req, int data_size, ipmi_resp_buf* ipmi_resp,
                               int bytes_ret)
{
    // Sizes outside the callers' buffers would copy past them.
    if (ipmi_req == nullptr || ipmi_resp == nullptr || data_size < 0 ||
        data_size > static_cast<int>(sizeof ipmi_req->data) || bytes_ret < 5 ||
        bytes_ret > static_cast<int>(sizeof(ipmi_resp_buf)))
        return -1;
    IPMI_REQUEST_PACKET req;
    memset(&req, 0, sizeof req);
    req.QUILLHeader.Length = static_cast<uint16_t>(data_size + 10);
    req.QUILLHeader.Sequence = ipmiSequence++;
    req.QUILLHeader.Command = 0;
    req.QUILLHeader.ServiceType = 1;
    req.IPMIHeader.NetFN_LUN = ipmi_req->nfln;
    req.IPMIHeader.Command = ipmi_req->cmd;
    memcpy(req.Data, ipmi_req->data, static_cast<size_t>(data_size));
    IPMI_RESPONSE_PACKET resp;
    memset(&resp, 0, sizeof resp);
    int rc = quill_packet_exchange(ch, &req, &resp, sizeof resp);
    if (rc != 0)
        return rc;
    ipmi_resp->ret_code[0] = 0;
    ipmi_resp->ret_code[1] = 0;
    ipmi_resp->output_data.nfln = resp.IPMIHeader.NetFN_LUN;
    ipmi_resp->output_data.cmd = resp.IPMIHeader.Command;
    ipmi_resp->output_data.ccode = resp.CompletionCode;
    memcpy(ipmi_resp->output_data.data, resp.Data, static_cast<size_t>(bytes_ret - 5));
    return 0;
}

} // extern "C"
