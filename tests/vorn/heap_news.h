#pragma once
// Counts every operator new of the test program that includes this (served by malloc, freed by
// free), so that a test can tell whether a call made a heap allocation: arena bytes do not show a
// small record that is allocated and deleted again at once; this count does. Include it in one
// source file of a program only: it replaces the program's global allocation functions.

#include <atomic>
#include <cstdlib>
#include <new>

namespace heap_news {
inline std::atomic<long> gHeapNews{0};
inline void* CountedNew(std::size_t n) {
  gHeapNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
inline void* CountedNewOrThrow(std::size_t n) {
  if (void* p = CountedNew(n)) return p;
  throw std::bad_alloc();
}
// The number of heap allocations so far.
inline long HeapNews() { return gHeapNews.load(); }
}  // namespace heap_news

void* operator new(std::size_t n) { return heap_news::CountedNewOrThrow(n); }
void* operator new[](std::size_t n) { return heap_news::CountedNewOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return heap_news::CountedNew(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return heap_news::CountedNew(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
