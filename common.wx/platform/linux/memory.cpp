#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace qv::platform {

namespace {
// Transparent huge pages are 2 MiB on the platforms the program runs on;
// smaller blocks stay with malloc.
constexpr size_t kHugePage = size_t(2) << 20;
}  // namespace

void* AllocateLarge(size_t size) noexcept {
  if (size < kHugePage) return std::malloc(size == 0 ? 1 : size);
  if (size > size_t(-1) - kHugePage) return nullptr;
  const size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* p = std::aligned_alloc(kHugePage, rounded);
  // Advice only: without huge pages the block works all the same.
  if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
  return p;
}

void ReleaseLarge(void* block) noexcept { std::free(block); }

void AdviseLargePages(void* block, size_t size) noexcept {
  if (size < kHugePage) return;
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + kHugePage - 1) / kHugePage * kHugePage;
  const uintptr_t end = (start + size) / kHugePage * kHugePage;
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace qv::platform
