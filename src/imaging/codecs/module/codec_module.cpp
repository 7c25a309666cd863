// SPDX-License-Identifier: GPL-3.0-or-later
// Loading of the program's codec modules.
#include "imaging/codecs/module/codec_module.h"

#include <atomic>
#include <mutex>

#include "imaging/codecs/module/codec_module_abi.h"
#include "imaging/core/codec_threads.h"
#include "platform/dynamic_library.h"

namespace braxel::imaging {

// Find is const yet loads lazily, so the configuration and the load results live here behind the
// pointer.
struct CodecModule::State {
  const char* fileName;
  const char* overrideVariable;
  const char* description;
  std::once_flag once;
  // Lets loaded() answer without going through the once flag.
  std::atomic<bool> loaded{false};
  // Set once by Load().
  ModuleCodecFunction codecOf = nullptr;
  ModuleWorkThreadsFunction setWorkThreads = nullptr;
  // Read by Find only after call_once has returned, so it is fully written by then.
  std::string error;  // why the module is not available

  void Load() {
    auto library = OpenProgramModule(fileName, overrideVariable);
    if (!library) {
      error = std::string("the ") + description + " module is not available: " + library.message();
      return;
    }
    const auto codecs = reinterpret_cast<ModuleCodecFunction>(library.value()->Symbol(kModuleCodecSymbol));
    const auto threads = reinterpret_cast<ModuleWorkThreadsFunction>(library.value()->Symbol(kModuleWorkThreadsSymbol));
    const auto host = reinterpret_cast<ModuleHostFunction>(library.value()->Symbol(kModuleHostSymbol));
    // The host receives the registry before the interface check, whenever that symbol exists.
    if (host) host(&FindCodecForFormat);
    // A module of another build answers no code for this build's interface.
    if (!codecs || !threads || !host || !ModuleAnswers(codecs)) {
      error = std::string("the ") + description + " module " + fileName + " does not belong to this program";
      return;
    }
    // codecOf stays null on every failure path, which is how Find tells a failed load apart.
    codecOf = codecs;
    setWorkThreads = threads;
    loaded.store(true, std::memory_order_release);
  }

  // A module of another build returns null for every code. So does a module holding none of codes
  // 1 to 64, and either is refused.
  static bool ModuleAnswers(ModuleCodecFunction codecs) {
    for (int code = 1; code <= 64; ++code)
      if (codecs(CodecModuleAbi(), code)) return true;
    return false;
  }
};

CodecModule::CodecModule(const char* fileName, const char* overrideVariable, const char* description)
    : state_(std::make_unique<State>()) {
  state_->fileName = fileName;
  state_->overrideVariable = overrideVariable;
  state_->description = description;
}

CodecModule::~CodecModule() = default;

Result<const Codec*> CodecModule::Find(int formatCode) const {
  State& state = *state_;
  // Concurrent first callers wait until Load has finished, and later calls skip it.
  std::call_once(state.once, [&] { state.Load(); });
  if (!state.codecOf) return Result<const Codec*>::Fail(state.error, kCodecModuleMissing);
  const Codec* codec = state.codecOf(CodecModuleAbi(), formatCode);
  if (!codec)
    return Result<const Codec*>::Fail(std::string("the ") + state.description + " module holds no codec of format " +
                                          std::to_string(formatCode),
                                      kCodecModuleMissing);
  // The module keeps its own per-thread copy of the work thread number, so it is handed over on
  // every successful lookup.
  state.setWorkThreads(WorkThreadsOfThisThread());
  return codec;
}

// Acquire pairs with the release store at the end of a successful Load.
bool CodecModule::loaded() const { return state_->loaded.load(std::memory_order_acquire); }

// Never destroyed: a worker may still be in a module's codec while the process ends.
const CodecModule& PhotoModule() {
  // Constructing the module loads nothing; the first Find does.
  static const CodecModule* module = new CodecModule("braxel-photo.so", "BRAXEL_PHOTO_MODULE", "photo format");
  return *module;
}

const CodecModule& MetafileModule() {
  static const CodecModule* module = new CodecModule("braxel-metafile.so", "BRAXEL_METAFILE_MODULE", "metafile");
  return *module;
}

const CodecModule& J2kModule() {
  static const CodecModule* module = new CodecModule("braxel-j2k.so", "BRAXEL_J2K_MODULE", "JPEG 2000");
  return *module;
}

const CodecModule& GifModule() {
  static const CodecModule* module = new CodecModule("braxel-gif.so", "BRAXEL_GIF_MODULE", "GIF");
  return *module;
}

}  // namespace braxel::imaging
