// The put.io and pixeldrain stores a test names, and the origins their requests go to: a table
// the file-system layer's store finders read instead of the settings, and origins pointed at the
// test's stand-ins, set for one test and cleared.
#pragma once

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "fs/web_stores.h"
#include "vorn/base/str.h"

inline std::mutex gTestWebStoresMutex;
inline std::map<std::string, std::string> gTestPutioStores;       // name -> token
inline std::map<std::string, std::string> gTestPixeldrainStores;  // name -> API key

inline base::Str TestWebTemp(const std::string& s) { return base::StrDupTemp(base::Str(s.data(), (int)s.size())); }

inline bool TestPutioStoreFind(base::Str name, PutioStoreInfo* info) {
  std::lock_guard<std::mutex> g(gTestWebStoresMutex);
  auto it = gTestPutioStores.find(std::string(name.s, (size_t)name.len));
  if (it == gTestPutioStores.end()) return false;
  *info = PutioStoreInfo{base::StrDupTemp(name), TestWebTemp(it->second)};
  return true;
}

inline bool TestPixeldrainStoreFind(base::Str name, PixeldrainStoreInfo* info) {
  std::lock_guard<std::mutex> g(gTestWebStoresMutex);
  auto it = gTestPixeldrainStores.find(std::string(name.s, (size_t)name.len));
  if (it == gTestPixeldrainStores.end()) return false;
  *info = PixeldrainStoreInfo{base::StrDupTemp(name), TestWebTemp(it->second)};
  return true;
}

// Installs the tables for the life of the object; every test that lists or sends sets the
// origins of its stand-ins, and the origins are left at the loopback's discard port after it.
struct TestWebStores {
  TestWebStores() {
    FsSetPutioStoreFind(TestPutioStoreFind);
    FsSetPixeldrainStoreFind(TestPixeldrainStoreFind);
  }
  void Putio(const std::string& name, const std::string& token) {
    std::lock_guard<std::mutex> g(gTestWebStoresMutex);
    gTestPutioStores[name] = token;
  }
  void Pixeldrain(const std::string& name, const std::string& key) {
    std::lock_guard<std::mutex> g(gTestWebStoresMutex);
    gTestPixeldrainStores[name] = key;
  }
  // The environment's override, as a user would set it (CTest points every test program's at
  // the loopback's discard port, so no test reaches a service).
  void Origin(WebOrigin which, const std::string& origin) { setenv(WebOriginEnvName(which), origin.c_str(), 1); }
  ~TestWebStores() {
    FsSetPutioStoreFind(nullptr);
    FsSetPixeldrainStoreFind(nullptr);
    // A scan that found a store just before still asks the loopback, never the service.
    for (int i = 0; i < kWebOriginCount; i++) setenv(WebOriginEnvName((WebOrigin)i), "http://127.0.0.1:9", 1);
    std::lock_guard<std::mutex> g(gTestWebStoresMutex);
    gTestPutioStores.clear();
    gTestPixeldrainStores.clear();
  }
};
