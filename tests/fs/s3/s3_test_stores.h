// The S3 stores a test of the file-system layer names: a table the layer's store finder reads
// instead of the settings (which this layer does not include), set for one test and cleared.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "fs/s3/fs_s3.h"
#include "vorn/base/str.h"

struct TestS3Store {
  std::string access, secret, bucket, endpoint;
};

inline std::mutex gTestS3StoresMutex;
inline std::map<std::string, TestS3Store> gTestS3Stores;

inline bool TestS3StoreFind(base::Str name, S3StoreInfo* info) {
  std::lock_guard<std::mutex> g(gTestS3StoresMutex);
  auto it = gTestS3Stores.find(std::string(name.s, (size_t)name.len));
  if (it == gTestS3Stores.end()) return false;
  const TestS3Store& s = it->second;
  // Copies in the temp arena, as the settings' finder gives them.
  *info = S3StoreInfo{base::StrDupTemp(name), base::StrDupTemp(base::Str(s.access.data(), (int)s.access.size())),
                      base::StrDupTemp(base::Str(s.secret.data(), (int)s.secret.size())),
                      base::StrDupTemp(base::Str(s.bucket.data(), (int)s.bucket.size())),
                      base::StrDupTemp(base::Str(s.endpoint.data(), (int)s.endpoint.size()))};
  return true;
}

// Installs the table with these stores for the life of the object.
struct TestS3Stores {
  explicit TestS3Stores(std::map<std::string, TestS3Store> stores) {
    {
      std::lock_guard<std::mutex> g(gTestS3StoresMutex);
      gTestS3Stores = std::move(stores);
    }
    FsSetS3StoreFind(TestS3StoreFind);
  }
  void Set(const std::string& name, TestS3Store store) {
    std::lock_guard<std::mutex> g(gTestS3StoresMutex);
    gTestS3Stores[name] = std::move(store);
  }
  ~TestS3Stores() {
    FsSetS3StoreFind(nullptr);
    std::lock_guard<std::mutex> g(gTestS3StoresMutex);
    gTestS3Stores.clear();
  }
};
