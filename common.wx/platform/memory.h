#pragma once
// Memory for large blocks (file contents, texts of many megabytes).

#include <cstddef>
#include <memory>
#include <new>

namespace qv::platform {

// A block of at least `size` bytes, aligned for any type, or null. Blocks of
// some megabytes are backed by large pages where the system offers them:
// touching fresh memory page by page costs more than reading a file into it.
void* AllocateLarge(size_t size) noexcept;
void ReleaseLarge(void* block) noexcept;
// The same advice for a block allocated elsewhere (a string reserved to
// megabytes), before it is first written; the whole large pages inside it.
void AdviseLargePages(void* block, size_t size) noexcept;

// Standard allocator over AllocateLarge, for containers that may grow to
// file size.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_alloc();
    void* p = AllocateLarge(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) noexcept { ReleaseLarge(p); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept { return true; }
  template <typename U>
  bool operator!=(const LargeAllocator<U>&) const noexcept { return false; }
};

// An uninitialised array of n elements from AllocateLarge.
struct LargeDeleter {
  void operator()(void* p) const noexcept { ReleaseLarge(p); }
};
template <typename T>
using LargeArray = std::unique_ptr<T[], LargeDeleter>;
template <typename T>
LargeArray<T> MakeLargeArray(size_t n) {
  return LargeArray<T>(n <= size_t(-1) / sizeof(T) ? static_cast<T*>(AllocateLarge(n * sizeof(T))) : nullptr);
}

}  // namespace qv::platform
