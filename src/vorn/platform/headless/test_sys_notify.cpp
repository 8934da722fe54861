// The headless desktop notification service: a script the test sets (offered or not, shows
// succeeding or not) and the records of what was shown and withdrawn. A show is recorded only
// when the script lets it succeed, so the kit is never told of a notice that was not shown.

#include <string>
#include <vector>

#include "vorn/platform/headless/test_platform.h"

namespace vorn {

namespace {

struct TestSysNotifyState {
  bool available = false;
  bool shows = false;
  std::vector<TestSysNotice> shown;
  std::vector<std::string> withdrawn;
  void (*receiver)(base::Str tag) = nullptr;
};

TestSysNotifyState gSysNotify;

std::string TestString(base::Str s) { return s.s && s.len > 0 ? std::string(s.s, size_t(s.len)) : std::string(); }

}  // namespace

void TestSysNotifyScript(bool available, bool shows) {
  gSysNotify.available = available;
  gSysNotify.shows = shows;
}

const std::vector<TestSysNotice>& TestSysNotifyShown() { return gSysNotify.shown; }

const std::vector<std::string>& TestSysNotifyWithdrawn() { return gSysNotify.withdrawn; }

bool TestSysNotifyRespond(base::Str tag) {
  if (!gSysNotify.receiver) return false;
  gSysNotify.receiver(tag);
  return true;
}

void TestSysNotifyReset() { gSysNotify = TestSysNotifyState{}; }

bool TestSysNotifyAvailable() { return gSysNotify.available; }

bool TestSysNotifyShow(base::Str title, base::Str body, base::Str tag) {
  if (!gSysNotify.available || !gSysNotify.shows) return false;
  gSysNotify.shown.push_back(TestSysNotice{TestString(title), TestString(body), TestString(tag)});
  return true;
}

void TestSysNotifyDismiss(base::Str tag) { gSysNotify.withdrawn.push_back(TestString(tag)); }

void TestSysNotifyOnResponse(void (*fn)(base::Str tag)) { gSysNotify.receiver = fn; }

}  // namespace vorn
