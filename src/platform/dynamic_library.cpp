// SPDX-License-Identifier: GPL-3.0-or-later
// Shared libraries loaded at run time (dlopen), and the place of the program's own modules.
#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/path.h"
#include "platform/process.h"

namespace braxel {

Result<DynamicLibrary> DynamicLibrary::Open(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    return Result<DynamicLibrary>::Fail(error ? error : ("cannot load " + path));
  }
  return DynamicLibrary(handle);
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    if (handle_) ::dlclose(handle_);
    handle_ = other.handle_;
    other.handle_ = nullptr;
  }
  return *this;
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_) ::dlclose(handle_);
}

std::string ProgramModulePath(const std::string& fileName, const char* overrideVariable) {
  if (auto overridden = GetEnvironment(overrideVariable)) return *overridden;
  return JoinPath(JoinPath(ParentFolder(ProgramFolder()), "lib/braxel"), fileName);
}

Result<const DynamicLibrary*> OpenProgramModule(const std::string& fileName, const char* overrideVariable) {
  auto opened = DynamicLibrary::Open(ProgramModulePath(fileName, overrideVariable));
  if (!opened) return opened.status();
  // Kept in a list that is never destroyed (so never unloaded), and reachable from it, so that
  // leak checkers do not report the modules.
  static std::mutex lock;
  static auto* modules = new std::vector<std::unique_ptr<DynamicLibrary>>();
  std::lock_guard guard(lock);
  modules->push_back(std::make_unique<DynamicLibrary>(std::move(opened.value())));
  return static_cast<const DynamicLibrary*>(modules->back().get());
}

void* DynamicLibrary::Symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

}  // namespace braxel
