#pragma once
// A fixture for tests that build elements without a window: a headless application and a frame
// context over an arena of its own, both freed after each test.

#include <gtest/gtest.h>

#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/app.h"

class AppCtxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = vorn::TestAppNew();
    arena = base::ArenaNew();
    ctx = vorn::Ctx{app, nullptr, arena, vorn::kNoEntity, 0};
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
  }
  vorn::App* app = nullptr;
  base::Arena* arena = nullptr;
  vorn::Ctx ctx;
};
