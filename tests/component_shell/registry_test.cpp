// The component library's catalogue: the registry it opens, families registered in table order up
// to the first that fails, the frozen catalogue built once for every thread with a failure logged,
// and the window root it mounts.

#include "component_shell/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "vorn/base/log.h"
#include "vorn/headless_components/root.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component_shell {
namespace {

// Small fixed descriptors and register functions feed a table whose second entry is refused; the
// tests run it through RegisterFamilies and BuildComponents to see where registration stops and
// what stays. Others open the real catalogue through Registry and Components, once from several
// threads, and mount a root into a headless window. gLaterCalls and gLogged are shared by the
// whole program, so a test that reads them resets them first. Construct accepts whatever it is
// given, since these tests only register descriptors.
bool Construct(shell::PayloadBuild*, const shell::ComponentArgument*, i32) { return true; }

const shell::ConstructorDescriptor kBadgeCtor[] = {{"Badge", {}, Construct}};
const shell::ComponentDescriptor kBadge{"Badge", {kBadgeCtor, 1}, {}, "A badge."};
const shell::ConstructorDescriptor kClassCtor[] = {{"Thing", {}, Construct}};
// `class` is a reserved word, so Register refuses this one with RegistryErrorComponentName; its
// constructor's name is valid, which leaves the component name as the cause.
const shell::ComponentDescriptor kClass{"class", {kClassCtor, 1}, {}, "A bad name."};

int gLaterCalls = 0;
bool RegisterBadge(shell::ComponentRegistry* r, shell::RegistryError* e) { return r->Register(&kBadge, e); }
bool RegisterClass(shell::ComponentRegistry* r, shell::RegistryError* e) { return r->Register(&kClass, e); }
bool RegisterLater(shell::ComponentRegistry*, shell::RegistryError*) {
  gLaterCalls++;
  return true;
}

// The order carries the test: one entry that registers, one that is refused, one that only counts
// its runs. Entry 2 is also passed alone, as `kFailingTable + 2`.
const RegisterFamilyFn kFailingTable[] = {RegisterBadge, RegisterClass, RegisterLater};

std::vector<std::string> gLogged;
// The line comes as pointer and length, so it is copied by length into a string that outlasts the
// log call.
void Capture(base::Str line) { gLogged.emplace_back(line.s, (size_t)line.len); }

TEST(ComponentShell, RegistryOpensTheLibrarysModuleWithItsHooks) {
  shell::RegistryError e;
  EXPECT_FALSE(Registry(nullptr, &e));
  shell::ComponentRegistry r;
  ASSERT_TRUE(Registry(&r, &e));
  EXPECT_EQ(e.kind, 0);
  EXPECT_STREQ(r.module_specifier, "vorn-component");
  EXPECT_EQ(r.initializer, &Initializer);
  EXPECT_EQ(r.window_opener, &OpenWindowWithRoot);
  // The whole catalogue, in family order: Spinner first, then the rest; the carousel's state is
  // one of 17.
  ASSERT_EQ(r.descriptors.len, 137);
  EXPECT_STREQ(r.descriptors[0]->name, "Spinner");
  EXPECT_STREQ(r.descriptors[116]->name, "Text");
  EXPECT_STREQ(r.descriptors[136]->name, "Questionnaire");
  ASSERT_EQ(r.states.len, 17);
  EXPECT_STREQ(r.states[0]->kind, "MessageScrollerState");
}

TEST(ComponentShell, FamiliesRegisterInOrderUntilOneFails) {
  gLaterCalls = 0;
  shell::ComponentRegistry r;
  ASSERT_TRUE(r.Open(1, "vorn-component", nullptr));
  shell::RegistryError e;
  // Badge takes index 0, `class` is refused, so one descriptor stays and RegisterLater never runs.
  EXPECT_FALSE(RegisterFamilies(&r, &e, {kFailingTable, 3}));
  EXPECT_EQ(e.kind, shell::RegistryErrorComponentName);
  EXPECT_EQ(r.descriptors.len, 1);
  EXPECT_EQ(gLaterCalls, 0);
  // A failure does not close the registry: the tail of the table still registers into it, taking
  // the counter from 0 to 1.
  EXPECT_TRUE(RegisterFamilies(&r, &e, {kFailingTable + 2, 1}));
  EXPECT_EQ(gLaterCalls, 1);
}

TEST(ComponentShell, AFailingFamilyIsLoggedAndWhatCameBeforeStays) {
  gLogged.clear();
  base::LogSink previous = base::LogSetSink(Capture);
  shell::FrozenComponentRegistry frozen;
  BuildComponents(&frozen, {kFailingTable, 3});
  // The old sink goes back before the first ASSERT, which returns from the test on failure and
  // would leave Capture installed for later tests.
  base::LogSetSink(previous);
  ASSERT_EQ(gLogged.size(), 1u);
  EXPECT_EQ(gLogged[0], "vorn-component-shell: component name `class` is not a valid non-reserved identifier\n");
  EXPECT_EQ(frozen.Descriptor(0), &kBadge);
  EXPECT_EQ(frozen.Descriptor(1), nullptr);
  EXPECT_STREQ(frozen.module_specifier, "vorn-component");
}

TEST(ComponentShell, EveryThreadGetsTheOneCatalogue) {
  // Sized up front, so each thread writes its own element and nothing reallocates; the joins below
  // order those writes before the reads.
  std::vector<const shell::FrozenComponentRegistry*> seen(4, nullptr);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++) threads.emplace_back([&seen, i] { seen[i] = &Components(); });
  for (std::thread& t : threads) t.join();
  for (const auto* s : seen) EXPECT_EQ(s, &Components());
  const shell::FrozenComponentRegistry& c = Components();
  EXPECT_STREQ(c.module_specifier, "vorn-component");
  EXPECT_EQ(c.initializer, &Initializer);
  // One past the last index and a negative one both give null.
  EXPECT_EQ(c.Descriptor((u32)c.descriptors.len), nullptr);
  EXPECT_EQ(c.State(-1), nullptr);
}

struct Built {
  int calls = 0;
  Window* window = nullptr;
};

EntityId BuildContent(Window* window, App*, void* user) {
  Built* b = (Built*)user;
  b->calls++;
  b->window = window;
  return kNoEntity;
}

TEST(ComponentShell, MountWindowRootWrapsTheContentInANewRoot) {
  App* app = TestAppNew();
  Window* window = TestWindowOpen(app, kNoEntity, 200, 100, 1);
  Built built;
  // Each of these three calls lacks one thing, the app, the window or the builder, and must return
  // without building.
  MountWindowRoot(app, nullptr, BuildContent, &built);
  MountWindowRoot(nullptr, window, BuildContent, &built);
  MountWindowRoot(app, window, nullptr, &built);
  EXPECT_EQ(built.calls, 0);
  // Read after the refused calls, so the difference of one belongs to the successful mount alone.
  u64 before = window->invalidations;
  MountWindowRoot(app, window, BuildContent, &built);
  EXPECT_EQ(built.calls, 1);
  EXPECT_EQ(built.window, window);
  Root* root = Root::Read(window);
  ASSERT_NE(root, nullptr);
  // BuildContent returned kNoEntity, and the root holds exactly that as its view.
  EXPECT_EQ(root->view, kNoEntity);
  EXPECT_TRUE(window->redraw);
  EXPECT_EQ(window->invalidations, before + 1);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component_shell
