// SPDX-License-Identifier: GPL-3.0-or-later
// What a user can see of one item run, for comparing a run on several workers with a run
// converting one file after another: every file below a folder (bytes, and the modification
// time where asked), the log grid with its marks, the log file, the item's result and the
// status panels. Paths are written relative to the folder, so two runs in two folders compare.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/session.h"
#include "platform/text.h"
#include "support/temp_dir.h"

namespace braxel::test {

struct RunSnapshot {
  std::map<std::string, std::string> files;   // relative path -> bytes
  std::map<std::string, int64_t> modified;    // relative path -> modification time (ns)
  std::vector<std::string> logRows;           // cells joined by tabs, then the mark
  int32_t result = 0;
  int32_t itemErr = 0;
  std::string itemMessage;
  std::vector<std::string> panels;  // every panel but the elapsed time
  int32_t filesDone = 0;
  int32_t filesTotal = 0;
  int32_t resumeIndex = 0;
  bool operator==(const RunSnapshot&) const = default;
};

inline std::string Relative(std::string text, const std::string& root) {
  return ReplaceAll(text, root + "/", "<root>/");
}

inline RunSnapshot TakeSnapshot(const std::string& root, const Session& session, int32_t result,
                                const clsConversionOptions& item) {
  namespace fs = std::filesystem;
  RunSnapshot s;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), root).string();
    s.files[relative] = Relative(ReadWholeFile(entry.path().string()), root);
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) == 0)
      s.modified[relative] = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  }
  for (int row = 1; row < session.fgLog.Rows(); ++row) {
    const GridRow& r = session.fgLog.Row(row);
    s.logRows.push_back(Relative(Join(r.cells, "\t"), root) + "|" + std::to_string(static_cast<int>(r.mark)));
  }
  s.result = result;
  s.itemErr = item.lErr;
  s.itemMessage = Relative(item.sErr, root);
  for (int p = 0; p < panel::kCount; ++p)
    if (p != panel::kElapsed) s.panels.push_back(Relative(session.panels[static_cast<size_t>(p)].text, root));
  s.filesDone = session.lFilesDone;
  s.filesTotal = session.lFilesTotal;
  s.resumeIndex = session.lResumeFileIndex;
  return s;
}

// Reports the first difference of two snapshots (a whole-map comparison prints megabytes).
inline void ExpectSameRun(const RunSnapshot& sequential, const RunSnapshot& parallel, bool compareTimes) {
  EXPECT_EQ(sequential.logRows, parallel.logRows);
  EXPECT_EQ(sequential.result, parallel.result);
  EXPECT_EQ(sequential.itemErr, parallel.itemErr);
  EXPECT_EQ(sequential.itemMessage, parallel.itemMessage);
  EXPECT_EQ(sequential.panels, parallel.panels);
  EXPECT_EQ(sequential.filesDone, parallel.filesDone);
  EXPECT_EQ(sequential.filesTotal, parallel.filesTotal);
  EXPECT_EQ(sequential.resumeIndex, parallel.resumeIndex);
  std::vector<std::string> names, otherNames;
  for (const auto& [name, bytes] : sequential.files) names.push_back(name);
  for (const auto& [name, bytes] : parallel.files) otherNames.push_back(name);
  ASSERT_EQ(names, otherNames);
  for (const auto& [name, bytes] : sequential.files) {
    EXPECT_TRUE(bytes == parallel.files.at(name)) << name << " differs";
    if (compareTimes && !name.ends_with(".log")) {
      EXPECT_EQ(sequential.modified.at(name), parallel.modified.at(name)) << name;
    }
  }
}

}  // namespace braxel::test
