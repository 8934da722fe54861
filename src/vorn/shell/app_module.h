#pragma once
// An application as module resolution sees it: its real root folder, the load number its module
// names carry ("?v=N"), the dependencies fetched for it, each a name, a checkout folder and an
// entry module, and its folder as a source of the kit's assets (so that the images and icons it
// names by relative paths are read beneath the folder, never through a link out of it). Loading
// an application creates the record; the runtime's list owns it.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/shell/app_assets.h"

namespace vorn {

namespace shell {

struct MaterializedDependency {
  base::Str name;    // heap
  base::Str folder;  // heap: the checkout folder
  base::Str entry;   // heap: the entry module's path
  void Free();       // frees the three texts and empties them
};

struct MaterializedDependencies {
  base::Vec<MaterializedDependency> list;

  MaterializedDependencies() = default;
  MaterializedDependencies(const MaterializedDependencies&) = delete;
  // Takes the other list's entries over (their texts then belong to this list).
  MaterializedDependencies& operator=(MaterializedDependencies&& other) noexcept;
  ~MaterializedDependencies() { Free(); }

  // Adds heap copies of the three texts; false when they could not be stored.
  bool Add(base::Str name, base::Str folder, base::Str entry);
  bool CopyFrom(const MaterializedDependencies& other);
  const MaterializedDependency* Find(base::Str name) const;
  void Free();
};

}  // namespace shell

struct AppModule {
  base::Str root;  // heap: the application folder's real path
  u32 load_number = 0;
  shell::MaterializedDependencies dependencies;
  AppAssets* assets = nullptr;  // installed while the record lives; null when it could not be made

  AppModule() = default;
  AppModule(const AppModule&) = delete;
  AppModule& operator=(const AppModule&) = delete;
  ~AppModule() {
    delete assets;
    base::StrFree(root);
  }
};

}  // namespace vorn
