#include "Common/Allocators.h"

#include <cstring>

namespace Common {

size_t s_gTotalHeapMemory = 0;
void LogTotalHeapMemory() {}

unsigned char* GlobalStaticAllocator::sm_pMemoryPool = nullptr;
GlobalStaticAllocator::SegmentInfo GlobalStaticAllocator::sm_segmentInfo[MAX_SEGMENTS];

namespace {

bool s_isInitialized = false;

// Every block is a multiple of kAlign bytes and starts kAlign - 2 bytes
// past an aligned address, so that what a caller receives (behind the
// 2-byte header) is aligned for any object the streams hold.
const size_t kAlign = 8;
size_t blockLength(size_t request) {
  size_t len = request + 2 < 4 ? 4 : request + 2;
  return (len + kAlign - 1) / kAlign * kAlign;
}
size_t leadOf(const unsigned char* segment) {
  size_t k = 0;
  while ((reinterpret_cast<uintptr_t>(segment) + k + 2) % kAlign) ++k;
  return k;
}
typedef GlobalStaticAllocator::FreeListNode FreeListNode;

// Free-list headers sit at arbitrary byte offsets: read and write them
// through memcpy so that no unaligned access is made.
FreeListNode load(const unsigned char* at) {
  FreeListNode n;
  memcpy(&n, at, sizeof n);
  return n;
}
void store(unsigned char* at, const FreeListNode& n) { memcpy(at, &n, sizeof n); }
unsigned char* bytes(FreeListNode* p) { return reinterpret_cast<unsigned char*>(p); }
FreeListNode* node(unsigned char* p) { return reinterpret_cast<FreeListNode*>(p); }

}  // namespace

void GlobalStaticAllocator::Initialize() {
  if (s_isInitialized) return;
  const size_t total = size_t(MAX_SEGMENTS) * SEGMENT_SIZE;
  sm_pMemoryPool = static_cast<unsigned char*>(::operator new(total));
  s_gTotalHeapMemory += total;
  for (int i = 0; i < MAX_SEGMENTS; ++i) {
    unsigned char* seg = sm_pMemoryPool + size_t(i) * SEGMENT_SIZE;
    memset(seg, 0, SEGMENT_SIZE);
    size_t lead = leadOf(seg);
    store(seg + lead, FreeListNode{uint16_t((SEGMENT_SIZE - lead) / kAlign * kAlign), 0});
    sm_segmentInfo[i].pFreeListHead = node(seg + lead);
    sm_segmentInfo[i].wNumFreeListNodes = 1;
  }
  s_isInitialized = true;
}

const GlobalStaticAllocator::SegmentInfo& GlobalStaticAllocator::segment(int i) {
  Initialize();
  return sm_segmentInfo[i];
}

const unsigned char* GlobalStaticAllocator::pool() {
  Initialize();
  return sm_pMemoryPool;
}

size_t GlobalStaticAllocator::capacity(int segment) {
  const unsigned char* seg = pool() + size_t(segment) * SEGMENT_SIZE;
  return (SEGMENT_SIZE - leadOf(seg)) / kAlign * kAlign - 2;
}

void* GlobalStaticAllocator::allocate(size_t sz) {
  Initialize();
  if (sz > size_t(SEGMENT_SIZE) - 2) return nullptr;
  const size_t len = blockLength(sz);

  // Visit the segments by ascending free-block count, ties by index.
  int order[MAX_SEGMENTS];
  for (int i = 0; i < MAX_SEGMENTS; ++i) order[i] = i;
  for (int i = 1; i < MAX_SEGMENTS; ++i)
    for (int j = i; j > 0 && sm_segmentInfo[order[j]].wNumFreeListNodes <
                                 sm_segmentInfo[order[j - 1]].wNumFreeListNodes;
         --j) {
      int t = order[j];
      order[j] = order[j - 1];
      order[j - 1] = t;
    }

  for (int k = 0; k < MAX_SEGMENTS; ++k) {
    SegmentInfo& info = sm_segmentInfo[order[k]];
    unsigned char* prev = nullptr;
    unsigned char* cur = bytes(info.pFreeListHead);
    while (cur) {
      FreeListNode n = load(cur);
      if (n.wSize == len || n.wSize >= len + 4) {
        if (n.wSize != len) {
          unsigned char* rest = cur + len;
          store(rest, FreeListNode{uint16_t(n.wSize - len),
                                   uint16_t(n.wNextNodeSegmentOffset ? n.wNextNodeSegmentOffset - len : 0)});
          if (prev) {
            FreeListNode p = load(prev);
            p.wNextNodeSegmentOffset = uint16_t(p.wNextNodeSegmentOffset + len);
            store(prev, p);
          } else {
            info.pFreeListHead = node(rest);
          }
        } else {
          if (prev) {
            FreeListNode p = load(prev);
            p.wNextNodeSegmentOffset =
                n.wNextNodeSegmentOffset ? uint16_t(p.wNextNodeSegmentOffset + n.wNextNodeSegmentOffset) : 0;
            store(prev, p);
          } else {
            info.pFreeListHead = n.wNextNodeSegmentOffset ? node(cur + n.wNextNodeSegmentOffset) : nullptr;
          }
          --info.wNumFreeListNodes;
        }
        memset(cur, 0, len);
        uint16_t header = uint16_t(len - 2);
        memcpy(cur, &header, sizeof header);
        return cur + 2;
      }
      prev = cur;
      cur = n.wNextNodeSegmentOffset ? cur + n.wNextNodeSegmentOffset : nullptr;
    }
  }
  return nullptr;
}

void GlobalStaticAllocator::deallocate(void* p) {
  Initialize();
  unsigned char* const begin = sm_pMemoryPool;
  const uintptr_t address = reinterpret_cast<uintptr_t>(p);
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin);
  if (address < first + 2 || address >= first + size_t(MAX_SEGMENTS) * SEGMENT_SIZE) return;
  unsigned char* block = begin + (address - first) - 2;
  size_t index = size_t(block - begin) / SEGMENT_SIZE;
  SegmentInfo& info = sm_segmentInfo[index];
  uint16_t header;
  memcpy(&header, block, sizeof header);
  uint16_t len = uint16_t(blockLength(header));
  memset(block, 0, len);

  unsigned char* prev = nullptr;
  unsigned char* cur = bytes(info.pFreeListHead);
  while (cur && cur < block) {
    prev = cur;
    FreeListNode n = load(cur);
    cur = n.wNextNodeSegmentOffset ? cur + n.wNextNodeSegmentOffset : nullptr;
  }
  // cur is now the first free block above ours (or none).
  FreeListNode mine{len, uint16_t(cur ? cur - block : 0)};
  store(block, mine);
  if (prev) {
    FreeListNode pn = load(prev);
    pn.wNextNodeSegmentOffset = uint16_t(block - prev);
    store(prev, pn);
  } else {
    info.pFreeListHead = node(block);
  }
  ++info.wNumFreeListNodes;

  unsigned char* at = prev ? prev : block;
  for (int step = 0; step < MAX_NODE_PAIRS_TO_JOIN && at; ++step) {
    FreeListNode n = load(at);
    if (n.wNextNodeSegmentOffset && n.wNextNodeSegmentOffset == n.wSize) {
      unsigned char* next = at + n.wNextNodeSegmentOffset;
      FreeListNode m = load(next);
      n.wSize = uint16_t(n.wSize + m.wSize);
      n.wNextNodeSegmentOffset = m.wNextNodeSegmentOffset ? uint16_t(n.wNextNodeSegmentOffset + m.wNextNodeSegmentOffset) : 0;
      memset(next, 0, sizeof(FreeListNode));
      store(at, n);
      --info.wNumFreeListNodes;
    } else {
      at = n.wNextNodeSegmentOffset ? at + n.wNextNodeSegmentOffset : nullptr;
    }
  }
}

void GlobalStaticAllocator::UnitTest() {
  struct A : GlobalStaticAllocator { char b[8]; };
  struct B : GlobalStaticAllocator { char b[12]; };
  struct C : GlobalStaticAllocator { char b[16]; };
  struct D : C { char e[8]; };
  delete new A;
  delete new B;
  delete new C;
  delete new D;
  deallocate(allocate(65635));
  void* whole = allocate(capacity(0));
  if (whole) deallocate(whole);
  D* ten = new D[10];
  delete[] ten;
  for (int i = 1; i <= 8; ++i) delete[] new char[size_t(i) * 16];
}

void* LocalAllocatorImpl::newImpl(size_t sz, int maxItems, unsigned char* pbStorage,
                                  unsigned char* pbFreeList, EnLocalMemFullAllocPolicy ePolicy) {
  for (int i = 0; i < maxItems; ++i) {
    if (pbFreeList[i] == eFREE_TAG) {
      pbFreeList[i] = eOCCUPIED_TAG;
      return pbStorage + size_t(i) * sz;
    }
  }
  switch (ePolicy) {
    case eALLOC_FROM_GLOBAL_STATIC_HEAP:
      return GlobalStaticAllocator::allocate(sz);
    case eALLOC_REUSE_LAST_ALLOCATION:
      return pbStorage;
    default:
      return nullptr;
  }
}

void LocalAllocatorImpl::deleteImpl(void* ptr, size_t sz, int maxItems, unsigned char* pbStorage,
                                    unsigned char* pbFreeList, EnLocalMemFullAllocPolicy ePolicy) {
  unsigned char* p = static_cast<unsigned char*>(ptr);
  if (p >= pbStorage && p < pbStorage + size_t(maxItems) * sz) {
    size_t slot = size_t(p - pbStorage) / sz;
    memset(pbStorage + slot * sz, eINIT_TAG, sz);
    pbFreeList[slot] = eFREE_TAG;
  } else if (ePolicy == eALLOC_FROM_GLOBAL_STATIC_HEAP && ptr) {
    GlobalStaticAllocator::deallocate(ptr);
  }
}

}  // namespace Common

void* operator new(size_t sz, Common::GlobalStaticAllocator* pAllocator) noexcept {
  return pAllocator->allocate(sz);
}
void* operator new[](size_t sz, Common::GlobalStaticAllocator* pAllocator) noexcept {
  return pAllocator->allocate(sz);
}
