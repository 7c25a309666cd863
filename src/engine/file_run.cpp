// SPDX-License-Identifier: GPL-3.0-or-later
// The shared file loop of the item runs: dispatch, conversion on workers, commits in order.
#include "engine/file_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/conversion_options.h"
#include "engine/formats.h"
#include "engine/translate.h"
#include "engine/worker_pool.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"

namespace braxel {
namespace {

// Files in flight per worker: one converting, one waiting, so no worker idles while the calling
// thread commits.
constexpr size_t kFilesInFlightPerWorker = 2;
// While waiting for a worker, the session's pending events run at least this often.
constexpr std::chrono::milliseconds kEventInterval{10};

// The places one file touches, as keys compared between files in flight. "=" + path: the
// input, the output and the place the input is moved to (letter case ignored, as two names
// differing in case may be one file). A multi-page input split into page files writes
// folder/base-<page>.ext: "S" + its folder, base and extension stands for all those names, and
// every file offers "C" + the same text for each of its paths that ends in "-<digits>", so that
// the two meet.
struct PlaceKeys {
  std::vector<std::string> keys;
};

std::string PageFamily(std::string_view folder, std::string_view base, std::string_view extension) {
  return ToLowerAscii(std::string(folder) + std::string(base) + "|" + std::string(extension));
}

void AddPath(PlaceKeys& place, const std::string& path) {
  if (path.empty()) return;
  place.keys.push_back("=" + ToLowerAscii(path));
  const std::string base = BaseNameOf(path);
  const size_t dash = base.rfind('-');
  if (dash == std::string::npos || dash + 1 == base.size()) return;
  if (!std::all_of(base.begin() + static_cast<std::ptrdiff_t>(dash) + 1, base.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return;
  place.keys.push_back("C" + PageFamily(GetFolderPart(path), base.substr(0, dash),
                                        GetExtension(FileNameOf(path))));
}

PlaceKeys PlacesOf(const clsConversionOptions& record, const ConversionRunOptions& options) {
  PlaceKeys place;
  AddPath(place, record.sOriginalFile);
  AddPath(place, record.sTargetFile);
  if (options.bMoveOriginalFileAfterProcessing && !options.sMoveFileToFolder.empty())
    AddPath(place, options.sMoveFileToFolder + record.sSubFolder + FileNameOf(record.sOriginalFile));
  const bool pagedInput = HasSelectablePages(record.lOriginalFileType);
  const bool tiffAppend = record.lTargetFileType == kTiffFormatCode &&
                          ParseConversionOptions(record.sExtraParams).bTiffAppend;
  if (pagedInput && !tiffAppend) {  // the pages may be split into files of their own
    const std::string& target = record.sTargetFile;
    place.keys.push_back("S" + PageFamily(GetFolderPart(target), BaseNameOf(target),
                                          GetExtension(FileNameOf(target))));
  }
  return place;
}

// The keys of the files in flight, counted.
class PlacesInFlight {
 public:
  bool Meets(const PlaceKeys& place) const {
    for (const std::string& key : place.keys) {
      const std::string family = key.substr(1);
      switch (key[0]) {
        case '=':
          if (Has(key)) return true;
          break;
        case 'C':
          if (Has("S" + family)) return true;
          break;
        case 'S':
          if (Has("S" + family) || Has("C" + family)) return true;
          break;
      }
    }
    return false;
  }
  void Add(const PlaceKeys& place) {
    for (const std::string& key : place.keys) ++counts_[key];
  }
  void Remove(const PlaceKeys& place) {
    for (const std::string& key : place.keys)
      if (auto it = counts_.find(key); it != counts_.end() && --it->second == 0) counts_.erase(it);
  }

 private:
  bool Has(const std::string& key) const { return counts_.contains(key); }
  std::unordered_map<std::string, int> counts_;
};

// One file between dispatch and commit.
struct FileInFlight {
  int32_t position = 0;
  clsConversionOptions record;
  PlaceKeys place;
  int32_t result = 0;
  bool inputRemoved = false;
  bool done = false;  // set by the worker under the run's mutex
};

class FileRun {
 public:
  FileRun(Session& session, const ConversionRunOptions& options, const FileRunSteps& steps, int32_t count,
          WorkerPool* pool)
      : session_(session), options_(options), steps_(steps), count_(count), pool_(pool) {}

  ~FileRun() { Drain(); }

  // Handles the file at `position`; false when the run stops before it (pause, or a commit
  // that stopped the run).
  bool Dispatch(int32_t position, OutputNaming& naming, const clsConversionOptions& perFile,
                const std::string& file) {
    if (pool_) {
      CommitFinished();
      while (inFlight_.size() >= kFilesInFlightPerWorker * static_cast<size_t>(pool_->size()))
        CommitHead();
    }
    if (stopped_) return false;
    session_.lFilesDone = committed_;
    session_.DoEvents();
    if (!session_.bRunning) return false;

    auto entry = std::make_shared<FileInFlight>();
    entry->position = position;
    entry->record = perFile;
    ApplyOutputName(naming, file, entry->record);
    if (pool_) {
      entry->place = PlacesOf(entry->record, options_);
      // A file that meets one in flight waits until that one is committed.
      while (places_.Meets(entry->place)) CommitHead();
    } else {
      ShowStarting(*entry);  // one file at a time: it is shown while it is converted
    }
    // Whether the output exists is decided after every earlier file that could write it.
    const bool skipped = options_.bSkipProcessedFiles && FileExists(entry->record.sTargetFile);
    if (skipped) {
      entry->record.lErr = 0;
      entry->record.sErr.clear();
      entry->done = true;
    }
    places_.Add(entry->place);
    inFlight_.push_back(entry);
    if (!pool_) {
      if (!skipped) Convert(*entry);
      CommitHead();
    } else if (!skipped) {
      // The task holds the signal it gives: the run may end as soon as it sees the file done.
      pool_->Submit([this, entry, signal = signal_] {
        Convert(*entry);
        std::lock_guard lock(signal->mutex);
        entry->done = true;
        signal->finished.notify_all();
      });
    }
    return true;
  }

  // Finishes and commits every file in flight.
  void Drain() {
    while (!inFlight_.empty()) CommitHead();
  }

  int32_t inputsRemoved() const { return inputsRemoved_; }

 private:
  void Convert(FileInFlight& entry) {
    try {
      entry.result = steps_.convert(entry.record, options_);
    } catch (...) {
      // Out of memory, most likely: this file fails, the others go on.
      entry.record.lErr = kConvErrConvert;
      entry.record.sErr = Translate("Unable to convert");
      entry.result = entry.record.lErr;
    }
    entry.inputRemoved = options_.RemovesInput() && !PathEntryExists(entry.record.sOriginalFile);
  }

  void ShowStarting(const FileInFlight& entry) {
    ShowCurrentFile(session_, entry.record.sOriginalFile);
    session_.SetPanel(panel::kProgress, " " + FormatOneDecimal(entry.position * 100.0 / count_) +
                                            Translate(" Percent Complete "));
  }

  bool HeadDone() {
    std::lock_guard lock(signal_->mutex);
    return inFlight_.front()->done;
  }

  // Waits for the oldest file in flight, letting the session's pending events run meanwhile, and
  // commits it.
  void CommitHead() {
    const std::shared_ptr<FileInFlight> entry = inFlight_.front();
    if (pool_) {
      std::unique_lock lock(signal_->mutex);
      while (!entry->done) {
        if (session_.doEvents) {
          lock.unlock();
          session_.DoEvents();
          lock.lock();
          if (!entry->done) signal_->finished.wait_for(lock, kEventInterval);
        } else {
          signal_->finished.wait(lock);
        }
      }
    }
    inFlight_.pop_front();
    places_.Remove(entry->place);
    if (pool_) ShowStarting(*entry);
    if (entry->inputRemoved) ++inputsRemoved_;
    committed_ = entry->position;
    session_.lFilesDone = entry->position;
    ShowElapsedTime(session_);
    if (!steps_.commit(entry->record, entry->result)) stopped_ = true;
  }

  // Commits the files at the head that have finished, without waiting.
  void CommitFinished() {
    while (!inFlight_.empty() && HeadDone()) CommitHead();
  }

  Session& session_;
  const ConversionRunOptions& options_;
  const FileRunSteps& steps_;
  const int32_t count_;
  WorkerPool* pool_;
  // Files in flight are marked done under this mutex, which the condition signals.
  struct Signal {
    std::mutex mutex;
    std::condition_variable finished;
  };
  std::shared_ptr<Signal> signal_ = std::make_shared<Signal>();
  std::deque<std::shared_ptr<FileInFlight>> inFlight_;
  PlacesInFlight places_;
  int32_t committed_ = 0;
  int32_t inputsRemoved_ = 0;
  bool stopped_ = false;
};

// The session's pool of `workers` threads, started on first use and kept for the next items.
WorkerPool& SessionPool(Session& session, int workers) {
  if (!session.workers || session.workers->size() != workers) {
    session.workers.reset();  // joins the idle threads of a pool of another size first
    session.workers = std::make_shared<WorkerPool>(workers);
  }
  return *session.workers;
}

}  // namespace

int WorkerCountFor(int32_t requested, size_t files) {
  const int wanted = requested > 0 ? requested : UsableProcessorCount();
  const size_t capped = std::min<size_t>(static_cast<size_t>(std::clamp(wanted, 1, kMaxWorkerThreads)), files);
  return static_cast<int>(std::max<size_t>(capped, 1));
}

void RunItemFiles(Session& session, const std::vector<std::string>& files, OutputNaming& naming,
                  const clsConversionOptions& perFile, const ConversionRunOptions& options,
                  bool inOrderOnly, const FileRunSteps& steps) {
  const int32_t count = static_cast<int32_t>(files.size());
  const int32_t start = session.lResumeFileIndex > 0 ? session.lResumeFileIndex : 1;
  // The recorded position belongs to this run only; a later item starts at its first file.
  session.lResumeFileIndex = 0;
  session.lFilesTotal = count;
  const int32_t left = count >= start ? count - start + 1 : 0;
  // The pool has the run's full number of workers, so that items with few files do not make it
  // start again for the next ones; an item with one file left uses none.
  const int workers = WorkerCountFor(session.lWorkerThreads, static_cast<size_t>(kMaxWorkerThreads));
  WorkerPool* pool = !inOrderOnly && workers > 1 && left > 1 ? &SessionPool(session, workers) : nullptr;

  ConversionRunOptions fileOptions = options;
  fileOptions.pageWorkers = pool;
  FileRun run(session, fileOptions, steps, count, pool);
  int32_t position = start;
  for (; position <= count; ++position)
    if (!run.Dispatch(position, naming, perFile, files[static_cast<size_t>(position - 1)])) break;
  run.Drain();
  session.lFilesDone = std::max(position - 1, 0);
  if (!session.bRunning) session.lResumeFileIndex = ResumePositionAfterPause(position, run.inputsRemoved());
}

}  // namespace braxel
