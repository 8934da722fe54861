// Action ids, the set of ids the kit's own actions were made from, and the click-resolution rules
// shared by the element setters and input dispatch.

#include "vorn/elements/actions.h"

#include <atomic>
#include <cstring>

#include "vorn/base/hash.h"

namespace vorn {

namespace {

// The ids of the kit's actions, so that a script action (a "shell::" name) that hashes onto one can
// be refused before a search or a menu dispatches the kit's command. Ids are remembered as they
// are made, on whatever thread: an open-addressing set of atomic slots (0 free), filled by
// compare-and-swap, never cleared, and closed to new ids at three quarters full so that probes
// stay short and its memory fixed. A known id is found at its first slot almost always, which is
// what the frequent ActionOf pays.
constexpr u32 kKitActionSlots = 1u << 14;
constexpr i32 kKitActionLimit = i32(kKitActionSlots / 4 * 3);
std::atomic<u32> gKitActions[kKitActionSlots];
std::atomic<i32> gKitActionCount{0};

u32 KitActionSlot(u32 id) { return (id * 2654435761u) >> 18; }

bool IsShellName(base::Str name) {
  static constexpr char kShell[] = "shell::";
  constexpr i32 n = i32(sizeof(kShell) - 1);
  return name.len >= n && std::memcmp(name.s, kShell, size_t(n)) == 0;
}

}  // namespace

void RememberKitAction(u32 id) {
  if (id < 2) return;
  for (u32 i = KitActionSlot(id), probes = 0; probes < kKitActionSlots; i = (i + 1) & (kKitActionSlots - 1), probes++) {
    u32 have = gKitActions[i].load(std::memory_order_acquire);
    if (have == id) return;
    if (have != 0) continue;
    // Counted before the slot is taken, so that racing inserts never pass the limit.
    if (gKitActionCount.fetch_add(1, std::memory_order_relaxed) >= kKitActionLimit) {
      gKitActionCount.fetch_sub(1, std::memory_order_relaxed);
      return;
    }
    if (gKitActions[i].compare_exchange_strong(have, id, std::memory_order_acq_rel)) return;
    gKitActionCount.fetch_sub(1, std::memory_order_relaxed);
    if (have == id) return;
  }
}

bool IsKitAction(u32 id) {
  if (id < 2) return false;
  for (u32 i = KitActionSlot(id), probes = 0; probes < kKitActionSlots; i = (i + 1) & (kKitActionSlots - 1), probes++) {
    u32 have = gKitActions[i].load(std::memory_order_acquire);
    if (have == id) return true;
    if (have == 0) return false;
  }
  return false;
}

u32 ActionOf(base::Str name) {
  u32 h = base::kFnv32Offset;
  if (name.s && name.len > 0) h = base::Fnv1a32(h, name.s, size_t(name.len));
  u32 id = h < 2 ? 1 : h;
  if (name.s && name.len > 0 && !IsShellName(name)) RememberKitAction(id);
  return id;
}

u32 KeyDownAction() { return ActionOf("vorn::KeyDown"); }
u32 CaptureKeyDownAction() { return ActionOf("vorn::CaptureKeyDown"); }
u32 KeyUpAction() { return ActionOf("vorn::KeyUp"); }
u32 ModifiersChangedAction() { return ActionOf("vorn::ModifiersChanged"); }

namespace action {
u32 NoAction() {
  static const u32 id = ActionOf("vorn::NoAction");
  return id;
}
u32 Quit() {
  static const u32 id = ActionOf("vorn::Quit");
  return id;
}
u32 ToggleInspector() {
  static const u32 id = ActionOf("inspector::ToggleInspector");
  return id;
}
}  // namespace action

int BoxFillFor(bool pressable, bool hoverable, int clickId, int pressedId, int hoveredId) {
  if (clickId == 0) return 0;
  if (pressable && clickId == pressedId) return 2;
  if (clickId == hoveredId) return hoverable ? 1 : 0;
  return 0;
}

bool ClickFromRelease(bool pressed, int downId, u8 downButton, bool cancelled, int upId, u8 upButton) {
  return pressed && !cancelled && downButton == upButton && downId == upId;
}

bool ClickFromKeyRelease(bool armed, int downId, int upId, int key, bool repeat) {
  if (repeat || !armed) return false;
  return (key == 32 || key == 13) && downId == upId;
}

}  // namespace vorn
