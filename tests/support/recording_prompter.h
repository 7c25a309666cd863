// SPDX-License-Identifier: GPL-3.0-or-later
// A prompter for tests: records every message box as "title|text" and answers questions from a
// script (Cancel, or No for a yes/no question, once the script is used up).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/prompter.h"

namespace braxel::test {

class RecordingPrompter : public Prompter {
 public:
  void Information(const std::string& title, const std::string& text) override { shown.push_back(title + "|" + text); }
  void Warning(const std::string& title, const std::string& text) override { shown.push_back(title + "|" + text); }
  PromptAnswer YesNo(const std::string& title, const std::string& text) override {
    return Answer(title, text, PromptAnswer::kNo);
  }
  PromptAnswer YesNoCancel(const std::string& title, const std::string& text) override {
    return Answer(title, text, PromptAnswer::kCancel);
  }
  PromptAnswer OkCancel(const std::string& title, const std::string& text) override {
    return Answer(title, text, PromptAnswer::kCancel);
  }

  std::deque<PromptAnswer> answers;
  std::vector<std::string> shown;  // message boxes
  std::vector<std::string> asked;  // questions

 private:
  PromptAnswer Answer(const std::string& title, const std::string& text, PromptAnswer fallback) {
    asked.push_back(title + "|" + text);
    if (answers.empty()) return fallback;
    const PromptAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

}  // namespace braxel::test
