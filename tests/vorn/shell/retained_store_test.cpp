// The retained store: handles of store id over local id, the 10,000-entry bound (shared with live
// nested views when scripts create), the removals by handle, owner, application and checkpoint
// with the callback ids they hand back, subscriptions that add or replace, and the kit entities an
// entry owns going with it.

#include "vorn/shell/retained_store.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "click_host.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/text/input_state.h"

namespace vorn::shell {
namespace {

// Returns the new handle, or 0 when the store refuses the entry. A focus entry is made even though
// the first argument is null.
u64 PushFocus(RetainedStore* store, EntityId owner = kNoEntity, AppModule* application = nullptr) {
  return store->CreateFocus(nullptr, owner, application);
}

// Copies the ids so that gtest can compare and print them; the Vec stays the caller's to free.
std::vector<u64> Ids(const base::Vec<u64>& ids) { return std::vector<u64>(ids.els, ids.els + ids.len); }

TEST(RetainedStore, HandlesAreTheStoreIdOverTheLocalIdAndNeverComeBack) {
  // Fixes the id the next store gets, so the handles below can be written as numbers: store 1,
  // local id 1 is 4294967297.
  ShellSetNextStoreId(1);
  RetainedStore first;
  RetainedStore second;
  EXPECT_EQ(first.store_id, 1u);
  EXPECT_EQ(second.store_id, 2u);
  u64 a = PushFocus(&first);
  EXPECT_EQ(a, (1ull << 32) + 1) << "the first handle of the first store";
  u64 b = PushFocus(&first);
  EXPECT_EQ(b, (1ull << 32) + 2);

  // Another store's handle reads as released there, even with a local id that exists.
  EXPECT_EQ(second.Find(a), nullptr);
  EXPECT_EQ(PushFocus(&second), (2ull << 32) + 1);
  // Both stores now hold a local id 1, so the upper half of the handle, 1 against 2, is what tells
  // them apart.
  EXPECT_FALSE(second.Release(a, nullptr));
  EXPECT_NE(first.Find(a), nullptr);

  EXPECT_TRUE(first.Release(a, nullptr));
  EXPECT_FALSE(first.Release(a, nullptr)) << "a second release finds nothing";
  EXPECT_EQ(first.Find(a), nullptr);
  EXPECT_EQ(PushFocus(&first), (1ull << 32) + 3) << "local ids are never reused";
  EXPECT_EQ(first.Find(b)->local_id, 2u);
  // FindLocal takes the lower half alone, without the store id.
  EXPECT_EQ(first.FindLocal(3)->kind, RetainedFocusHandle);
  EXPECT_EQ(first.Find(0), nullptr);

  // One past 0x1FFFFF a store gets id 0. With 21 bits of store id over 32 bits of local id, a
  // handle is at most 2^53 - 1, which a JavaScript number still holds exactly.
  ShellSetNextStoreId(0x1FFFFF + 1);
  RetainedStore spent;
  EXPECT_EQ(spent.store_id, 0u);
  EXPECT_EQ(PushFocus(&spent), 0u) << "a store without an id accepts nothing";
  // The counter outlives this test. Left past its end, it would give id 0 to stores made later in
  // the same process, and they would refuse their entries.
  ShellSetNextStoreId(3);
}

TEST(RetainedStore, TheTenThousandAndFirstEntryIsRefused) {
  RetainedStore store;
  u64 last = 0;
  for (int i = 0; i < kRetainedStoreLimit; i++) {
    last = PushFocus(&store);
    ASSERT_NE(last, 0u) << i;
  }
  // The refused entry is freed with its callbacks (the leak check watches).
  auto* extra = new RetainedEntry();
  // Push takes ownership even when it refuses, so the test must not delete the entry. The callback
  // gives the entry an allocation of its own that has to be freed too.
  extra->callbacks.Append(RetainedCallback{0, 99});
  EXPECT_EQ(store.Push(extra), 0u);
  EXPECT_EQ(store.entries.len, kRetainedStoreLimit);
  ASSERT_TRUE(store.Release(last, nullptr));
  // The cast keeps the local id, since the store id isn't fixed here. 10,001 also shows that the
  // refused Push used up no local id.
  EXPECT_EQ((u32)PushFocus(&store), (u32)kRetainedStoreLimit + 1) << "room again, under a new local id";
}

TEST(RetainedStore, RemovalsHandBackCallbacksNewestFirstAndKeepTheOthersInOrder) {
  RetainedStore store;
  // These addresses point at nothing and serve as identities to compare; a store that followed one
  // would crash here.
  AppModule* app_a = reinterpret_cast<AppModule*>(0x10);
  AppModule* app_b = reinterpret_cast<AppModule*>(0x20);
  EntityId view_a{1, 1}, view_b{2, 1};
  // Owner and application vary independently, so a removal by one that looked at the other would
  // take the wrong entries. view_a owns local ids 1, 3 and 5; app_a has 1, 3 and 4.
  struct Made {
    EntityId owner;
    AppModule* application;
  } made[] = {{view_a, app_a}, {view_b, app_b}, {view_a, app_a}, {view_b, app_a}, {view_a, app_b}, {view_b, app_b}};
  u64 handles[6];
  for (int i = 0; i < 6; i++) {
    handles[i] = PushFocus(&store, made[i].owner, made[i].application);
    // Callback ids run from 100 and local ids from 1, so local id 5 carries callback 104.
    ASSERT_TRUE(store.AddCallback(handles[i], RetainedInputChange, 100 + (u64)i, false));
  }
  EXPECT_FALSE(store.AddCallback(handles[0], RetainedInputChange, 0, false)) << "callback id 0 is none";

  base::Vec<u64> ids;
  // Local ids 5, 3 and 1 go, in that order, although 5 belongs to app_b.
  store.ReleaseOwner(view_a, &ids);
  EXPECT_EQ(Ids(ids), (std::vector<u64>{104, 102, 100}));
  ASSERT_EQ(store.entries.len, 3);
  EXPECT_EQ(store.entries[0]->local_id, 2u);
  EXPECT_EQ(store.entries[1]->local_id, 4u);
  EXPECT_EQ(store.entries[2]->local_id, 6u);
  ids.Free();

  // The checkpoint of a failed construction: exactly the entries from its local id on, whoever
  // owns them.
  u64 seventh = PushFocus(&store, view_a, app_a);
  ASSERT_TRUE(store.AddCallback(seventh, RetainedInputChange, 107, false));
  // The argument is a local id, not an index. The store holds 2, 4, 6 and 7 here, so 7, 6 and 4 go
  // and 2 stays.
  store.Rollback(4, &ids);
  EXPECT_EQ(Ids(ids), (std::vector<u64>{107, 105, 103}));
  ASSERT_EQ(store.entries.len, 1);
  EXPECT_EQ(store.entries[0]->local_id, 2u);
  ids.Free();

  store.ReleaseApplication(app_a, &ids);
  EXPECT_EQ(store.entries.len, 1) << "entry 2 belongs to the other application";
  // The list isn't freed between the two calls, so 101 standing alone also shows that the release
  // for app_a handed back nothing.
  store.ReleaseApplication(app_b, &ids);
  EXPECT_EQ(Ids(ids), (std::vector<u64>{101}));
  EXPECT_EQ(store.entries.len, 0);
  // Having no owner or no application is accepted as an argument; on the empty store both calls
  // simply return.
  store.ReleaseOwner(kNoEntity, &ids);
  store.ReleaseApplication(nullptr, &ids);
  ids.Free();
}

TEST(RetainedStore, OtpHandlersReplaceWhileInputHandlersGather) {
  // Event names depend on the kind and on case: a slider knows "release" but not "submit", and
  // "Change" is unknown even to an input. Replacing is asked for by the OTP rows alone.
  struct Case {
    u8 kind;
    const char* name;
    bool known;
    u8 event;
    bool replace;
  } cases[] = {
      {RetainedInput, "change", true, RetainedInputChange, false},
      {RetainedTextarea, "submit", true, RetainedInputSubmit, false},
      {RetainedInput, "blur", true, RetainedInputBlur, false},
      {RetainedSlider, "release", true, RetainedSliderRelease, false},
      {RetainedSlider, "submit", false, 0, false},
      {RetainedOtp, "change", true, RetainedOtpChange, true},
      {RetainedOtp, "focus", true, RetainedOtpFocus, true},
      {RetainedInput, "Change", false, 0, false},
      {RetainedFocusHandle, "change", false, 0, false},
      {RetainedVirtualScroll, "change", false, 0, false},
  };
  for (const Case& c : cases) {
    // Starts at a value no row expects, so a known event that was never written fails the
    // comparison.
    u8 event = 0xFF;
    bool replace = false;
    EXPECT_EQ(RetainedEventOf(c.kind, base::Str(c.name), &event, &replace), c.known) << c.name;
    if (!c.known) continue;
    EXPECT_EQ(event, c.event) << c.name;
    EXPECT_EQ(replace, c.replace) << c.name;
  }

  RetainedStore store;
  // This entry is a virtual scroll, which needs no App. AddCallback goes by the event and the
  // replace flag it is given and doesn't check them against the entry's kind; that mapping is
  // RetainedEventOf's work.
  u64 otp = store.CreateVirtualScroll(nullptr, kNoEntity, nullptr);
  // Starts nonzero so that the 0 expected below must have been written by the call.
  u64 previous = 7;
  EXPECT_TRUE(store.AddCallback(otp, RetainedOtpChange, 11, true, &previous));
  EXPECT_EQ(previous, 0u) << "nothing to replace yet";
  EXPECT_TRUE(store.AddCallback(otp, RetainedOtpComplete, 12, true, &previous));
  // Same event with replace set: 13 takes the place of 11 at index 0, and 11 comes back through
  // previous. The callback for the other event, 12, is untouched.
  EXPECT_TRUE(store.AddCallback(otp, RetainedOtpChange, 13, true, &previous));
  EXPECT_EQ(previous, 11u);
  EXPECT_TRUE(store.AddCallback(otp, RetainedInputChange, 14, false));
  EXPECT_TRUE(store.AddCallback(otp, RetainedInputChange, 15, false));
  RetainedEntry* entry = store.Find(otp);
  // Five adds leave four callbacks, 13, 12, 14, 15: one add replaced, while the two for
  // RetainedInputChange were both kept.
  ASSERT_EQ(entry->callbacks.len, 4);
  EXPECT_EQ(entry->callbacks[0].id, 13u);
  EXPECT_EQ(entry->callbacks[1].id, 12u);
  EXPECT_EQ(entry->callbacks[3].id, 15u);
  EXPECT_FALSE(store.AddCallback(otp + 1, RetainedOtpChange, 16, true)) << "no such entry";
}

// What creation makes: the kind's payload with its defaults, and every kit entity gone with the
// entry.
TEST(RetainedStore, EntriesMakeTheirStatesAndDropTheirEntities) {
  App* app = TestAppNew();
  auto root = EntityNew<shell_test::EmptyRoot>(app);
  Window* window = TestWindowOpen(app, root.id, 200, 100, 1);
  RetainedStore store;
  EntityId owner{5, 1};

  u64 area = store.CreateInput(true, base::Str("Notes"), base::Str("a\nb"), 4, app, owner, nullptr);
  RetainedEntry* e = store.Find(area);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, RetainedTextarea);
  EXPECT_EQ(e->input->mode, InputMultiLine);
  EXPECT_EQ(e->input->layoutMode.rows, 4);
  EXPECT_EQ(std::string(e->input->placeholder.s, (size_t)e->input->placeholder.len), "Notes");
  EXPECT_LT(e->focus_id, 0) << "a focus id from the kit's counter";
  // Nothing passed to CreateInput sets a step or a minimum, so these are the entry's defaults.
  EXPECT_EQ(e->step, 1.0);
  EXPECT_FALSE(e->has_minimum);

  u64 slider = store.CreateSlider(0, 5, 1, SliderLogarithmic, 0, 3, false, app, owner, nullptr);
  // The entity id is copied out because the entry will be gone by the time the test asks whether
  // its entity is too.
  EntityId slider_entity = store.Find(slider)->slider;
  SliderState* s = EntityGet(app, Entity<SliderState>{slider_entity});
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->min, 0.0001f) << "a logarithm needs a positive minimum";
  EXPECT_FLOAT_EQ(s->value, 3);

  // Seven characters go into a length of 4: creation neither cuts the value nor drops the letter.
  u64 otp = store.CreateOtp(4, base::Str("123456x"), true, app, owner, nullptr);
  EntityId otp_entity = store.Find(otp)->otp;
  OtpState* o = EntityGet(app, Entity<OtpState>{otp_entity});
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->length, 4);
  EXPECT_TRUE(o->masked);
  EXPECT_STREQ(o->value.els, "123456x") << "kept whole, as a program's value is";
  EXPECT_EQ(store.CreateOtp(4, base::Str(""), false, nullptr, owner, nullptr), 0u) << "no App, no OTP";

  // A calendar is created from a Ctx, not a bare App, and a null Ctx gives handle 0.
  Ctx ctx{};
  ctx.app = app;
  ctx.window = window;
  u64 calendar = store.CreateCalendar(&ctx, owner, nullptr);
  EntityId calendar_entity = store.Find(calendar)->calendar;
  EXPECT_NE(EntityGet(app, Entity<CalendarState>{calendar_entity}), nullptr);
  EXPECT_EQ(store.CreateCalendar(nullptr, owner, nullptr), 0u);

  base::Vec<u64> ids;
  // Must come before TestAppFree, because removing the entries drops entities that live in the
  // App.
  store.ReleaseOwner(owner, &ids);
  EXPECT_EQ(store.entries.len, 0);
  EXPECT_EQ(EntityGet(app, Entity<SliderState>{slider_entity}), nullptr);
  EXPECT_EQ(EntityGet(app, Entity<OtpState>{otp_entity}), nullptr);
  EXPECT_EQ(EntityGet(app, Entity<CalendarState>{calendar_entity}), nullptr);
  ids.Free();
  TestAppFree(app);
}

// Scripts meet the bound as the sum of entries and nested views: with 9,999 entries one nested
// view makes 10,000, and creating anything more throws the limit message.
TEST(RetainedStore, EntriesAndNestedViewsShareTheLimit) {
  shell_test::ClickHost c;
  // The store is filled directly, which leaves one place under the limit. The nested view made by
  // the script then takes it.
  RetainedStore& store = c.host.runtime->retained;
  while (store.entries.len < kRetainedStoreLimit - 1) ASSERT_NE(PushFocus(&store), 0u);
  EXPECT_EQ(c.Click("class Kid extends __vorn.View { render() { return __vorn.div(); } }"
                    "globalThis.kid = cx.new(Kid); return 'made';"),
            "made");
  const char* kLimit = "RangeError: the application reached vorn-shell's retained entity limit; release unused handles";
  EXPECT_EQ(c.Click("cx.focus_handle();"), kLimit);
  EXPECT_EQ(c.Click("cx.new(class extends __vorn.View { render() { return __vorn.div(); } });"), kLimit);
  // The view counts toward the limit without being an entry, and the two refused calls added none.
  EXPECT_EQ(store.entries.len, kRetainedStoreLimit - 1);
  // Releasing the view brings the sum back to 9,999, so the same call that threw now returns a
  // handle.
  EXPECT_EQ(c.Click("kid.release(); return typeof cx.focus_handle();"), "object");
}

// A throwing init leaves neither the retained state nor the timer it made.
TEST(RetainedStore, AnInitThatThrowsLeavesNoStateAndNoTimer) {
  shell_test::ClickHost c;
  // Both counts are taken before the script runs, so whatever the host already holds doesn't
  // disturb the comparison.
  int entries = c.host.runtime->retained.entries.len;
  int tasks = c.host.runtime->impl->tasks.len;
  std::string thrown = c.Click(
      "class Bad extends __vorn.View {"
      "  init(props, cx) { this.focus = cx.focus_handle(); this.timer = cx.timer.every(1000, () => {});"
      "    throw new Error('init gave up'); }"
      "  render() { return __vorn.div(); } }"
      "try { cx.new(Bad); return 'made'; } catch (e) { return String(e); }");
  EXPECT_NE(thrown.find("init gave up"), std::string::npos) << thrown;
  EXPECT_EQ(c.host.runtime->retained.entries.len, entries);
  EXPECT_EQ(c.host.runtime->impl->tasks.len, tasks);
  // The half-built view must go as well, or it would keep using up a place under the shared limit.
  EXPECT_EQ(c.NestedViews(), 0);
}

// Stands in for a calendar native: the calendar's shown month, or null for a state whose entity is
// gone.
JSValue RetainedTestShownMonth(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  App* app = nullptr;
  Window* window = nullptr;
  CalendarState* state = LiveCalendar(cx, argc > 0 ? argv[0] : JS_UNDEFINED, &app, &window);
  // JS_GetException takes the pending exception out of the context, so it has to be thrown again
  // to reach the script. JS_Throw takes over the value, which is why it isn't freed.
  JSValue thrown = JS_GetException(cx);
  if (!JS_IsNull(thrown)) {
    JS_Throw(cx, thrown);
    return JS_EXCEPTION;
  }
  if (!state) return JS_NULL;
  // -1 matches no expected result, so a state returned without its app or window fails the test.
  return JS_NewInt32(cx, app && window ? state->shownMonth : -1);
}

TEST(RetainedStore, ACalendarHandleResolvesOnlyToALiveCalendarInAHostCall) {
  shell_test::ClickHost c;
  RetainedStore& store = c.host.runtime->retained;
  Ctx ctx{};
  ctx.app = c.host.app;
  ctx.window = c.host.window;
  u64 calendar = store.CreateCalendar(&ctx, kNoEntity, nullptr);
  u64 gone = store.CreateCalendar(&ctx, kNoEntity, nullptr);
  u64 focus = PushFocus(&store);
  u64 released = store.CreateCalendar(&ctx, kNoEntity, nullptr);
  ASSERT_TRUE(store.Release(released, nullptr));
  // Drops the entity behind the store's back. The entry stays, so the handle is still found but
  // leads to no state: null, not the released error.
  EntityDrop(c.host.app, store.Find(gone)->calendar);
  int month = EntityGet(c.host.app, Entity<CalendarState>{store.Find(calendar)->calendar})->shownMonth;
  JSContext* cx = c.host.runtime->impl->context;
  JSValue global = JS_GetGlobalObject(cx);
  // JS_SetPropertyStr takes over the function value, while the global object is a reference of our
  // own that must be freed.
  JS_SetPropertyStr(cx, global, "shownMonth", JS_NewCFunction(cx, RetainedTestShownMonth, "shownMonth", 1));
  JS_FreeValue(cx, global);
  const std::string kReleased = "TypeError: this calendar state has been released";
  // Handles are pasted into the script as source, so one row can be a string literal. Adding 1 <<
  // 32 keeps the local id but names the next store. A focus handle, though live, is refused like a
  // released one because its kind is wrong.
  struct Case {
    std::string handle;
    std::string result;
  } cases[] = {
      {std::to_string(calendar), std::to_string(month)},
      {std::to_string(gone), "null"},
      {std::to_string(focus), kReleased},
      {std::to_string(released), kReleased},
      {std::to_string(calendar + (1ull << 32)), kReleased},
      {"-1", kReleased},
      {"'abc'", kReleased},
  };
  for (const Case& k : cases) EXPECT_EQ(c.Click("return shownMonth(" + k.handle + ");"), k.result) << k.handle;
  // The same live handle fails here because no host call is running. rfind with position 0 tests
  // for a prefix, so text after the message is allowed.
  std::string outside = runtime_test::Eval(c.host.runtime, "shownMonth(" + std::to_string(calendar) + ");");
  EXPECT_EQ(
      outside.rfind(
          "TypeError: a CalendarState needs a live host call; call it from render(), init() or an event handler", 0),
      0u)
      << outside;
}

}  // namespace
}  // namespace vorn::shell
