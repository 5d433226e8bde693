// The installer's fixed pool allocator, its slot allocator core and a
// reference-counting pointer. None of them locks: one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Common/CommonString.h"

namespace Common {

extern size_t s_gTotalHeapMemory;
void LogTotalHeapMemory();

// Ten segments of 65535 bytes, each with an address-ordered free list kept
// inside the pool with 16-bit sizes and offsets. Classes that derive from
// it are created in the pool. Blocks are kept 8-byte aligned (a few bytes
// at each segment's start and end stay unused), so a segment's capacity is
// `capacity()`, a little under 65533 bytes.
class GlobalStaticAllocator {
 public:
  enum { MAX_SEGMENTS = 10, SEGMENT_SIZE = 65535, MAX_NODE_PAIRS_TO_JOIN = 2 };

  struct FreeListNode {
    uint16_t wSize;
    uint16_t wNextNodeSegmentOffset;
  };
  struct SegmentInfo {
    FreeListNode* pFreeListHead;
    uint16_t wNumFreeListNodes;
  };

  static void* allocate(size_t sz);
  static void deallocate(void* p);

  static void* operator new(size_t sz) noexcept { return allocate(sz); }
  static void* operator new[](size_t sz) noexcept { return allocate(sz); }
  static void operator delete(void* p) { if (p) deallocate(p); }
  static void operator delete[](void* p) { if (p) deallocate(p); }

  bool isInvariant() const { return true; }
  static void UnitTest();

  // For inspection (tests): the segment table and the pool's start.
  static const SegmentInfo& segment(int i);
  static const unsigned char* pool();
  static size_t capacity(int segment);  // the largest request a fresh segment serves

 private:
  static void Initialize();
  static unsigned char* sm_pMemoryPool;
  static SegmentInfo sm_segmentInfo[MAX_SEGMENTS];
};

enum EnLocalMemFullAllocPolicy {
  eALLOC_FROM_GLOBAL_STATIC_HEAP = 2,
  eALLOC_REUSE_LAST_ALLOCATION = 4,
  eALLOC_ERROR = 8,
  eALLOC_DEBUG_ERROR = 9,
};

// Core of a fixed-capacity slot allocator over caller-owned storage with
// one tag byte per slot.
class LocalAllocatorImpl {
 public:
  enum { eFREE_TAG = 0, eOCCUPIED_TAG = 1, eINIT_TAG = 0xDD };
  void* newImpl(size_t sz, int maxItems, unsigned char* pbStorage, unsigned char* pbFreeList,
                EnLocalMemFullAllocPolicy ePolicy);
  void deleteImpl(void* ptr, size_t sz, int maxItems, unsigned char* pbStorage,
                  unsigned char* pbFreeList, EnLocalMemFullAllocPolicy ePolicy);

 private:
  [[maybe_unused]] Signature m_sign;
};

template <class T>
class shared_ptr {
 public:
  explicit shared_ptr(T* p = nullptr) : px(p), pn(new long(1)) {}
  shared_ptr(const shared_ptr& r) : px(r.px), pn(r.pn) { ++*pn; }
  template <class U>
  shared_ptr(const shared_ptr<U>& r) : px(r.px), pn(r.pn) { ++*pn; }
  ~shared_ptr() { dispose(); }
  shared_ptr& operator=(const shared_ptr& r) {
    share(r.px, r.pn);
    return *this;
  }
  T& operator*() const { return *px; }
  T* operator->() const { return px; }
  T* get() const { return px; }
  long use_count() const { return *pn; }
  bool unique() const { return *pn == 1; }
  bool operator==(const shared_ptr& r) const { return px == r.px; }
  bool operator!=(const shared_ptr& r) const { return px != r.px; }

 private:
  template <class U>
  friend class shared_ptr;
  void share(T* rpx, long* rpn) {
    if (pn == rpn) return;
    ++*rpn;
    dispose();
    px = rpx;
    pn = rpn;
  }
  void dispose() {
    if (--*pn == 0) {
      delete px;
      delete pn;
    }
  }
  T* px;
  long* pn;
};

}  // namespace Common

void* operator new(size_t sz, Common::GlobalStaticAllocator* pAllocator) noexcept;
void* operator new[](size_t sz, Common::GlobalStaticAllocator* pAllocator) noexcept;
