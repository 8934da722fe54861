// Callbacks of a function pointer and a context word, passed by value between threads and
// queues. A null function means no callback, and calling it does nothing. The context -2
// marks a function that takes no context. Func1 also passes a value, except when its context
// has the lowest bit set (other than -1 and -2): then the function wants only that context,
// with the bit cleared.
#pragma once

#include <stdint.h>

namespace base {

using FuncPtr = void (*)();
constexpr intptr_t kFuncNoContext = -2;

struct Func0 {
  FuncPtr fn = nullptr;
  intptr_t ctx = 0;

  bool IsSet() const { return fn != nullptr; }
  void Call() const {
    if (!fn) return;
    if (ctx == kFuncNoContext) {
      fn();
    } else {
      reinterpret_cast<void (*)(void*)>(fn)(reinterpret_cast<void*>(ctx));
    }
  }
};

inline Func0 MakeFunc0(void (*fn)()) { return Func0{fn, kFuncNoContext}; }
template <typename T>
Func0 MakeFunc0(void (*fn)(T*), T* ctx) {
  return Func0{reinterpret_cast<FuncPtr>(fn), reinterpret_cast<intptr_t>(ctx)};
}
// A context that is a plain word (an id, a small count) rather than a pointer.
inline Func0 MakeFunc0Word(void (*fn)(void*), intptr_t word) { return Func0{reinterpret_cast<FuncPtr>(fn), word}; }

template <typename V>
struct Func1 {
  FuncPtr fn = nullptr;
  intptr_t ctx = 0;

  bool IsSet() const { return fn != nullptr; }
  void Call(V value) const {
    if (!fn) return;
    if (ctx == kFuncNoContext) {
      reinterpret_cast<void (*)(V)>(fn)(value);
    } else if ((ctx & 1) && ctx != -1) {
      reinterpret_cast<void (*)(void*)>(fn)(reinterpret_cast<void*>(ctx & ~(intptr_t)1));
    } else {
      reinterpret_cast<void (*)(void*, V)>(fn)(reinterpret_cast<void*>(ctx), value);
    }
  }
};

template <typename V>
Func1<V> MakeFunc1(void (*fn)(V)) {
  return Func1<V>{reinterpret_cast<FuncPtr>(fn), kFuncNoContext};
}
template <typename V, typename T>
Func1<V> MakeFunc1(void (*fn)(T*, V), T* ctx) {
  return Func1<V>{reinterpret_cast<FuncPtr>(fn), reinterpret_cast<intptr_t>(ctx)};
}
// A callback that ignores the value: the context is marked with its lowest bit, so it must
// be at least 2-aligned (every object pointer is).
template <typename V, typename T>
Func1<V> MakeFunc1ContextOnly(void (*fn)(T*), T* ctx) {
  return Func1<V>{reinterpret_cast<FuncPtr>(fn), reinterpret_cast<intptr_t>(ctx) | 1};
}

}  // namespace base
