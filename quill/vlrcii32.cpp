// The old driver's FIFOs in memory shared with the management processor.
// Both sides change slots and counters only by 64-bit compare-and-swap, and
// a reader that sees an inconsistent snapshot starts over.

#include <cstring>

#include "VlrCi.h"

namespace {

// Callers hold the address of slot 0; the header with head, tail, imask and merge lies
// VLRCI_FIFO_HEADER bytes before it.
inline VLRCIFIFO* header(uint64_t* fifo)
{
    return reinterpret_cast<VLRCIFIFO*>(reinterpret_cast<uint8_t*>(fifo) - VLRCI_FIFO_HEADER);
}

inline uint64_t load(const volatile uint64_t* p)
{
    return __atomic_load_n(const_cast<const uint64_t*>(p), __ATOMIC_ACQUIRE);
}

// The part of a slot rewritten for each entry. The bits above it are kept when an entry goes in,
// and VLRCI_SLOT_GEN_ONE is added when it comes out, so a compare-and-swap made with an old view
// of a reused slot fails.
const uint64_t lowBits = 0xFFFFFFull;

// Gives the smallest power of two strictly above entries, so that a mask can wrap the counters and
// one slot can stay free: 127 gives 128, 128 gives 256.
uint32_t slotsFor(uint32_t entries)
{
    uint32_t n = 1;
    while (n <= entries)
        n <<= 1;
    return n;
}

uint32_t log2Size(uint32_t size)
{
    // Sizes below 128 count as 128, whose logarithm is 7.
    uint32_t l = 7;
    while ((1u << l) < size)
        ++l;
    return l;
}

// Packs a ring's shape: the size's logarithm in bits 0 to 3, slots less one from bit 4, count less
// one from bit 18, go in bit 31. Count 256, size 2048 and go set give the fields 11, 511, 255 and
// 1.
uint64_t control(uint32_t count, uint32_t size, uint32_t go)
{
    uint64_t slots = slotsFor(count);
    return static_cast<uint64_t>(log2Size(size)) | ((slots - 1) & 0x3FFF) << 4 |
           static_cast<uint64_t>((count == 0 ? 0 : count - 1) & 0xFFF) << 18 | static_cast<uint64_t>(go ? 1 : 0) << 31;
}

} // namespace

extern "C" {

int VlrCiCas(volatile uint64_t* Memory, uint64_t Expected, uint64_t New)
{
    // The builtin writes the value it found here on failure; that copy is dropped, so callers load
    // again before they retry.
    uint64_t e = Expected;
    return __atomic_compare_exchange_n(const_cast<uint64_t*>(Memory), &e, New, false, __ATOMIC_ACQ_REL,
                                       __ATOMIC_ACQUIRE)
               ? 1
               : 0;
}

uint32_t VlrCiFifoSize(uint32_t FifoEntries, uint32_t* pAdjustedEntries)
{
    if (FifoEntries == 0) {
        if (pAdjustedEntries != nullptr)
            *pAdjustedEntries = 0;
        return 0;
    }
    uint32_t slots = slotsFor(FifoEntries);
    if (pAdjustedEntries != nullptr)
        *pAdjustedEntries = slots;
    return slots * 8 + 512;
}

uint64_t* VlrCiFifoSetup(void* HandleMemory, uint32_t FifoEntries, uint32_t Normal)
{
    if (HandleMemory == nullptr || FifoEntries == 0)
        return nullptr;
    // Rounding up moves the header by as much as 127 bytes, which HandleMemory must have room for
    // besides the header and the slots.
    uintptr_t at = (reinterpret_cast<uintptr_t>(HandleMemory) + 127) & ~static_cast<uintptr_t>(127);
    VLRCIFIFO* f = reinterpret_cast<VLRCIFIFO*>(at);
    uint32_t slots = slotsFor(FifoEntries);
    memset(f, 0, VLRCI_FIFO_HEADER + static_cast<size_t>(slots) * 8);
    f->rents = FifoEntries;
    f->imask = slots - 1;
    f->merge = Normal == 1 ? 0xC00000ull : 0x800000ull;
    return f->fifo;
}

int VlrCiFifoEnqueue(uint64_t* Fifo, uint32_t Entry)
{
    VLRCIFIFO* f = header(Fifo);
    const uint64_t mask = load(&f->imask);
    const uint64_t merge = load(&f->merge);
    for (;;) {
        uint64_t t = load(&f->tail);
        uint64_t s0 = load(&Fifo[t & mask]);
        uint64_t s1 = load(&Fifo[(t + 1) & mask]);
        if (t != load(&f->tail) || s0 != load(&Fifo[t & mask]) || s1 != load(&Fifo[(t + 1) & mask]))
            continue;
        if (s0 & VLRCI_SLOT_TAKEN) {
            VlrCiCas(&f->tail, t, t + 1); // an enqueuer before us has not moved the tail yet
            continue;
        }
        if (s1 & VLRCI_SLOT_TAKEN)
            return 0; // full: one slot always stays free
        uint64_t v = (Entry & VLRCI_SLOT_VALUE) | merge | (s0 & ~lowBits);
        // This swap is what puts the entry in. The tail swap after it may fail, which only means
        // that somebody else has already moved the tail on.
        if (VlrCiCas(&Fifo[t & mask], s0, v)) {
            VlrCiCas(&f->tail, t, t + 1);
            return 1;
        }
    }
}

int VlrCiFifoDequeue(uint64_t* Fifo, uint32_t* pEntry)
{
    VLRCIFIFO* f = header(Fifo);
    const uint64_t mask = load(&f->imask);
    for (;;) {
        uint64_t h = load(&f->head);
        uint64_t t = load(&f->tail);
        // With head at 0, h - 1 wraps to all ones and the mask picks the last slot.
        uint64_t prev = load(&Fifo[(h - 1) & mask]);
        uint64_t s = load(&Fifo[h & mask]);
        if (h != load(&f->head) || t != load(&f->tail) || prev != load(&Fifo[(h - 1) & mask]) ||
            s != load(&Fifo[h & mask]))
            continue;
        if (prev & VLRCI_SLOT_TAKEN) {
            // A dequeuer has moved head past this slot but not emptied it yet. Emptying it for
            // them before head moves again keeps such slots from piling up.
            VlrCiCas(&Fifo[(h - 1) & mask], prev, (prev & ~lowBits) + VLRCI_SLOT_GEN_ONE);
            continue;
        }
        if (!(s & VLRCI_SLOT_ENTRY))
            return 0;
        // The entry is in but the tail still points at it; the tail goes first, or head would pass
        // it.
        if (h == t) {
            VlrCiCas(&f->tail, t, t + 1);
            continue;
        }
        // Moving head claims the entry: of several dequeuers that read the same head, one succeeds
        // and returns the value it already holds in s.
        if (!VlrCiCas(&f->head, h, h + 1))
            continue;
        VlrCiCas(&Fifo[h & mask], s, (s & ~lowBits) + VLRCI_SLOT_GEN_ONE);
        if (pEntry != nullptr)
            *pEntry = static_cast<uint32_t>(s & VLRCI_SLOT_VALUE);
        return 1;
    }
}

int VlrCiFifoEmpty(uint64_t* Fifo)
{
    VLRCIFIFO* f = header(Fifo);
    const uint64_t mask = load(&f->imask);
    for (;;) {
        uint64_t h = load(&f->head);
        uint64_t t = load(&f->tail);
        uint64_t s = load(&Fifo[h & mask]);
        if (!(s & VLRCI_SLOT_ENTRY))
            return 1;
        if (h != t)
            return 0;
        // An entry at head with head equal to tail means the tail lags; once it is moved, the next
        // round answers 0.
        VlrCiCas(&f->tail, t, t + 1);
    }
}

int VlrCiFifoFull(uint64_t* Fifo)
{
    VLRCIFIFO* f = header(Fifo);
    const uint64_t mask = load(&f->imask);
    for (;;) {
        uint64_t t = load(&f->tail);
        if (load(&Fifo[t & mask]) & VLRCI_SLOT_TAKEN) {
            VlrCiCas(&f->tail, t, t + 1);
            continue;
        }
        return (load(&Fifo[(t + 1) & mask]) & VLRCI_SLOT_TAKEN) ? 1 : 0;
    }
}

uint32_t VlrCiCcbSetup(PVLRCICCB Ccb, uint64_t ChannelNumber, uint64_t DoorbellBase, uint64_t SendFifo,
                       uint64_t SendDesc, uint32_t SendCount, uint32_t SendSize, uint32_t SendGo, uint64_t RecvFifo,
                       uint64_t RecvDesc, uint32_t RecvCount, uint32_t RecvSize, uint32_t RecvGo)
{
    // Within these limits the control fields hold: 4096 less one just fills 12 bits, and the
    // logarithm 12 fits in 4. A refused call leaves Ccb untouched.
    if (SendCount > 4096 || RecvCount > 4096)
        return VlrCiErrBadDescriptorCount;
    if (SendSize > 4096 || RecvSize > 4096)
        return VlrCiErrBadDescriptorSize;
    // Copied raw over the block, so the order here must stay that of the fields of VLRCICCB.
    uint64_t words[8] = {SendFifo, SendDesc, control(SendCount, SendSize, SendGo),
                         RecvFifo, RecvDesc, control(RecvCount, RecvSize, RecvGo),
                         DoorbellBase, ChannelNumber};
    memcpy(Ccb, words, sizeof words);
    return VlrCiSuccess;
}

int VlrCiPacketEnqueue(PVLRCICCB Ccb, uint32_t TargetFifo, uint32_t PacketId, uint32_t Length)
{
    uint64_t fifo = TargetFifo == VlrCiSendQ ? Ccb->SqFifo : Ccb->RqFifo;
    // The length travels in units of 8 bytes, rounded up, in 10 bits, so 8184 is the most it can
    // say. Id 5 and length 100 give 5 << 10 | 13, and the dequeuer reads back 104.
    uint32_t entry = (PacketId & 0xFFF) << 10 | (((Length + 7) / 8) & 0x3FF);
    return VlrCiFifoEnqueue(reinterpret_cast<uint64_t*>(static_cast<uintptr_t>(fifo)), entry);
}

int VlrCiPacketDequeue(PVLRCICCB Ccb, uint32_t TargetFifo, uint32_t* pPacketId, uint32_t* pLength, void** pPacket)
{
    uint64_t fifo = TargetFifo == VlrCiSendQ ? Ccb->SqFifo : Ccb->RqFifo;
    uint64_t desc = TargetFifo == VlrCiSendQ ? Ccb->SqDesc : Ccb->RqDesc;
    uint64_t ctrl = TargetFifo == VlrCiSendQ ? Ccb->SqCtrl : Ccb->RqCtrl;
    uint32_t e = 0;
    if (!VlrCiFifoDequeue(reinterpret_cast<uint64_t*>(static_cast<uintptr_t>(fifo)), &e)) {
        if (pLength != nullptr)
            *pLength = 0;
        if (pPacket != nullptr)
            *pPacket = nullptr;
        return 0;
    }
    uint32_t id = (e >> 10) & 0xFFF;
    if (pPacketId != nullptr)
        *pPacketId = id;
    if (pLength != nullptr)
        *pLength = (e & 0x3FF) * 8;
    // The id indexes the buffers, whose size is the logarithm in the low bits of the control word:
    // id 5 with 2048-byte buffers lies 10240 bytes past desc.
    if (pPacket != nullptr)
        *pPacket = reinterpret_cast<void*>(static_cast<uintptr_t>(desc + (static_cast<uint64_t>(id) << (ctrl & 0xF))));
    return 1;
}

} // extern "C"
