#pragma once
// An application as module resolution sees it: its real root folder, the load number its module
// names carry ("?v=N"), and the dependencies fetched for it, each a name, a checkout folder and
// an entry module. Loading an application creates the record; the runtime's list owns it.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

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

  AppModule() = default;
  AppModule(const AppModule&) = delete;
  AppModule& operator=(const AppModule&) = delete;
  ~AppModule() { base::StrFree(root); }
};

}  // namespace vorn
