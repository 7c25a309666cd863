// SPDX-License-Identifier: GPL-3.0-or-later
// A prompter for tests that records every message and answers every question with a set
// answer, installed as the current prompter for the lifetime of a ScopedRecordingPrompter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/prompter.h"

namespace braxel::test {

class RecordingPrompter : public Prompter {
 public:
  void Information(const std::string&, const std::string& text) override { shown.push_back(text); }
  void Warning(const std::string&, const std::string& text) override { shown.push_back(text); }
  PromptAnswer YesNo(const std::string&, const std::string& text) override { return Ask(text); }
  PromptAnswer YesNoCancel(const std::string&, const std::string& text) override { return Ask(text); }
  PromptAnswer OkCancel(const std::string&, const std::string& text) override { return Ask(text); }

  // Messages shown, and questions asked, in order.
  std::vector<std::string> shown;
  std::vector<std::string> asked;
  PromptAnswer answer = PromptAnswer::kCancel;

 private:
  PromptAnswer Ask(const std::string& text) {
    asked.push_back(text);
    return answer;
  }
};

class ScopedRecordingPrompter {
 public:
  ScopedRecordingPrompter() : prompter_(std::make_shared<RecordingPrompter>()) { SetCurrentPrompter(prompter_); }
  ~ScopedRecordingPrompter() { SetCurrentPrompter(nullptr); }
  ScopedRecordingPrompter(const ScopedRecordingPrompter&) = delete;
  ScopedRecordingPrompter& operator=(const ScopedRecordingPrompter&) = delete;
  RecordingPrompter* operator->() { return prompter_.get(); }
  RecordingPrompter& operator*() { return *prompter_; }

 private:
  std::shared_ptr<RecordingPrompter> prompter_;
};

}  // namespace braxel::test
