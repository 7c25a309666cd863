// SPDX-License-Identifier: GPL-3.0-or-later
// A shared library loaded at run time (dlopen), for parts that are loaded only when needed.
#pragma once

#include <string>

#include "platform/result.h"

namespace braxel {

class DynamicLibrary {
 public:
  static Result<DynamicLibrary> Open(const std::string& path);
  DynamicLibrary(DynamicLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary();

  // The address of an exported symbol, or nullptr.
  void* Symbol(const char* name) const;

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

// The path of one of the program's own modules: `fileName` in lib/braxel/ beside the program's
// bin/ folder (the build tree and an installed tree have that layout), or the value of the
// environment variable `overrideVariable` when it is set.
std::string ProgramModulePath(const std::string& fileName, const char* overrideVariable);

// Opens that module for the rest of the process (it is never unloaded: threads and caches of the
// libraries it brings may live until the process ends). The error holds the loader's reason,
// which names the path.
Result<const DynamicLibrary*> OpenProgramModule(const std::string& fileName, const char* overrideVariable);

}  // namespace braxel
