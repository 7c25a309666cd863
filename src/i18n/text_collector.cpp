// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/text_collector.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "i18n/language_file.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text.h"

namespace braxel {
namespace {

// The call names whose argument list marks literals for collection. A name counts when it is the
// last identifier before the parenthesis, so obj.T( and ns::Tr( match through their final
// identifier.
constexpr std::string_view kTranslatingCalls[] = {"Translate", "TranslatableText", "T", "Tr", "SetError", "FillList"};

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
uint32_t HexValue(char c) {
  // Only valid after IsHexDigit; for letters, OR-ing 0x20 folds the upper case onto the lower
  // case, so 'C' and 'c' both give 12.
  return c <= '9' ? static_cast<uint32_t>(c - '0') : static_cast<uint32_t>((c | 0x20) - 'a' + 10);
}

// A scanner over one source file.
class Scanner {
 public:
  // s_ and file_ are both held by reference, so the content and the file name must outlive the
  // scanner; CollectTextsFromSource builds and runs it within one expression.
  Scanner(std::string_view content, const std::string& file) : s_(content), file_(file) {}

  // Each Step consumes at least one character or a whole token, so the loop ends; texts come back
  // in source order.
  std::vector<SourceText> Run() {
    while (pos_ < s_.size()) Step();
    return texts_;
  }

 private:
  // One frame per open parenthesis; only the innermost decides. In Translate(Format("a")) the
  // literal sits in Format's frame and is not collected.
  struct Frame {
    bool translating = false;
  };

  // Returns '\0' past the end, so lookahead needs no bounds checks.
  char At(size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
  // Counts the newlines before position on every call, so each collected text costs a scan from
  // the start.
  int LineOf(size_t position) const {
    return 1 + static_cast<int>(std::count(
                   s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
  }

  // True when only blanks stand between the line's start and pos_.
  bool AtLineStart() const {
    // Walks back over spaces and tabs only; reaching the start of the content counts as a line
    // start.
    for (size_t i = pos_; i > 0; --i) {
      const char before = s_[i - 1];
      if (before == '\n') return true;
      if (before != ' ' && before != '\t') return false;
    }
    return true;
  }

  // Skips blanks and comments; true when something was skipped.
  bool SkipSpaceAndComments() {
    const size_t start = pos_;
    for (;;) {
      while (pos_ < s_.size() &&
             (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
        ++pos_;
      if (At(pos_) == '/' && At(pos_ + 1) == '/') {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
      } else if (At(pos_) == '/' && At(pos_ + 1) == '*') {
        const size_t end = s_.find("*/", pos_ + 2);
        pos_ = end == std::string_view::npos ? s_.size() : end + 2;
      } else {
        // Loops until neither blanks nor a comment follow; an unterminated block comment consumes
        // the rest of the content.
        return pos_ != start;
      }
    }
  }

  // The length of a string-literal prefix (u8, u, U, L, with or without R) at pos_ followed by a
  // quote, or nullopt.
  std::optional<size_t> LiteralPrefix(size_t at) const {
    // Each candidate must be followed directly by a quote, so at most one matches; the empty
    // prefix covers a plain quote. For u8"abc" this gives 2, for "abc" 0.
    for (const std::string_view prefix : {"u8R", "uR", "UR", "LR", "R", "u8", "u", "U", "L", ""})
      if (s_.substr(at).starts_with(prefix) && At(at + prefix.size()) == '"') return prefix.size();
    return std::nullopt;
  }

  // Reads the literal at pos_ (prefix included); its text.
  std::string ReadLiteral() {
    // Callers reach here only where LiteralPrefix matched at pos_.
    const size_t prefix = *LiteralPrefix(pos_);
    const bool raw = prefix > 0 && s_[pos_ + prefix - 1] == 'R';
    pos_ += prefix + 1;  // past the opening quote
    std::string text;
    if (raw) {
      // Raw literal: the delimiter is what stands between the quote and '('. For R"x(a)b)x" the
      // closing is )x" and the text is a)b. A missing '(' or closing runs to the end of the
      // content.
      const size_t open = s_.find('(', pos_);
      if (open == std::string_view::npos) {
        pos_ = s_.size();
        return text;
      }
      const std::string closing = ")" + std::string(s_.substr(pos_, open - pos_)) + "\"";
      const size_t end = s_.find(closing, open + 1);
      const size_t stop = end == std::string_view::npos ? s_.size() : end;
      text.assign(s_.substr(open + 1, stop - open - 1));
      pos_ = end == std::string_view::npos ? s_.size() : end + closing.size();
      return text;
    }
    // A plain literal ends at its closing quote or at a line end, so an unterminated literal
    // cannot swallow later lines.
    while (pos_ < s_.size() && s_[pos_] != '"' && s_[pos_] != '\n') {
      const char c = s_[pos_++];
      if (c != '\\') {
        text.push_back(c);
        continue;
      }
      const char e = At(pos_++);
      switch (e) {
        case 'n':
          text.push_back('\n');
          break;
        case 't':
          text.push_back('\t');
          break;
        case 'r':
          text.push_back('\r');
          break;
        case 'a':
          text.push_back('\a');
          break;
        case 'b':
          text.push_back('\b');
          break;
        case 'f':
          text.push_back('\f');
          break;
        case 'v':
          text.push_back('\v');
          break;
        case 'x': {
          uint32_t value = 0;
          while (IsHexDigit(At(pos_))) value = value * 16 + HexValue(s_[pos_++]);
          text.push_back(static_cast<char>(value & 0xFF));
          break;
        }
        case 'u':
        case 'U': {
          uint32_t value = 0;
          for (int k = 0; k < (e == 'u' ? 4 : 8) && IsHexDigit(At(pos_)); ++k)
            value = value * 16 + HexValue(s_[pos_++]);
          AppendUtf8(text, value);
          break;
        }
        default:
          // Octal takes up to three digits: \101 gives 65, and \0 gives a NUL byte in the text.
          if (e >= '0' && e <= '7') {
            uint32_t value = static_cast<uint32_t>(e - '0');
            for (int k = 0; k < 2 && At(pos_) >= '0' && At(pos_) <= '7'; ++k)
              value = value * 8 + (s_[pos_++] - '0');
            text.push_back(static_cast<char>(value & 0xFF));
          } else {
            text.push_back(e);  // \\ \" \' \?
          }
      }
    }
    // Skips the closing quote only when one is there, not when the literal stopped at a line end.
    if (At(pos_) == '"') ++pos_;
    return text;
  }

  void SkipCharLiteral() {
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '\'' && s_[pos_] != '\n')
      pos_ += s_[pos_] == '\\' ? 2 : 1;
    if (At(pos_) == '\'') ++pos_;
  }

  void Step() {
    if (SkipSpaceAndComments()) return;
    const char c = s_[pos_];
    // '#' counts as a directive only at a line's start. A directive is skipped to the first
    // newline not preceded by a backslash, so include paths are never collected.
    if (c == '#' && AtLineStart()) {
      // A preprocessor line (include names are no texts), continued lines included.
      while (pos_ < s_.size() && !(s_[pos_] == '\n' && At(pos_ - 1) != '\\')) ++pos_;
      return;
    }
    if (IsIdentifierChar(c)) {
      // An identifier character starts a literal only when a prefix and quote follow and it is not
      // inside a word. LR"(x)" at a word start is a literal, while Translate is read as a name.
      if (!LiteralPrefix(pos_) || (pos_ > 0 && IsIdentifierChar(s_[pos_ - 1]))) {
        const size_t start = pos_;
        while (pos_ < s_.size() && IsIdentifierChar(s_[pos_])) ++pos_;
        // The name and its end are kept so a following '(' can check that nothing else stands in
        // between.
        lastIdentifier_ = std::string(s_.substr(start, pos_ - start));
        lastIdentifierEnd_ = pos_;
        return;
      }
    }
    if (c == '"' || IsIdentifierChar(c)) {
      const size_t start = pos_;
      std::string text = ReadLiteral();
      // Adjacent literals form one text.
      for (;;) {
        const size_t before = pos_;
        SkipSpaceAndComments();
        if (pos_ < s_.size() && LiteralPrefix(pos_)) {
          text += ReadLiteral();
        } else {
          // Restores pos_ so the blanks after the last literal are left for the next Step.
          pos_ = before;
          break;
        }
      }
      // The line reported is that of the first literal's start, prefix included.
      if (!frames_.empty() && frames_.back().translating && !Trim(text).empty())
        texts_.push_back({std::move(text), file_, LineOf(start)});
      // A literal between a name and '(' unlinks them.
      lastIdentifier_.clear();
      return;
    }
    if (c == '\'') {
      // An apostrophe after an identifier character and before a hex digit is a digit separator,
      // as in 1'000 or 0x1'FF, not a character literal.
      if (pos_ > 0 && IsIdentifierChar(s_[pos_ - 1]) && IsHexDigit(At(pos_ + 1))) {
        ++pos_;  // a digit separator
      } else {
        SkipCharLiteral();
      }
      return;
    }
    if (c == '(') {
      const bool named = !lastIdentifier_.empty() &&
                         Trim(s_.substr(lastIdentifierEnd_, pos_ - lastIdentifierEnd_)).empty();
      const bool translating =
          named && std::find(std::begin(kTranslatingCalls), std::end(kTranslatingCalls),
                             lastIdentifier_) != std::end(kTranslatingCalls);
      // Every '(' pushes a frame and every ')' pops one; a ')' with no open frame is ignored.
      frames_.push_back({translating});
    } else if (c == ')') {
      if (!frames_.empty()) frames_.pop_back();
    }
    // Any other character unlinks the last name, so T[0]( does not count as a call of T.
    lastIdentifier_.clear();
    ++pos_;
  }

  std::string_view s_;
  const std::string& file_;
  size_t pos_ = 0;
  std::vector<Frame> frames_;
  std::string lastIdentifier_;
  size_t lastIdentifierEnd_ = 0;
  std::vector<SourceText> texts_;
};

// Recurses into folders that are not symlinks and keeps files ending exactly in .cpp or .h. Paths
// are relative to the first folder and joined with '/'; a folder that cannot be listed is skipped.
void CollectFiles(const std::string& folder, const std::string& relative,
                  std::vector<std::string>& files) {
  const auto entries = ListFolder(folder);
  if (!entries) return;
  for (const FolderEntry& entry : *entries) {
    const std::string path = JoinPath(folder, entry.name);
    const std::string rel = relative.empty() ? entry.name : relative + "/" + entry.name;
    if (entry.type == EntryType::kFolder && !entry.isSymlink)
      CollectFiles(path, rel, files);
    else if (entry.type == EntryType::kFile &&
             (entry.name.ends_with(".cpp") || entry.name.ends_with(".h")))
      files.push_back(rel);
  }
}

}  // namespace

std::vector<SourceText> CollectTextsFromSource(std::string_view content, const std::string& file) {
  return Scanner(content, file).Run();
}

std::vector<SourceText> CollectTranslatableTexts(const std::string& folder) {
  std::vector<std::string> files;
  CollectFiles(folder, "", files);
  // Sorting makes the first occurrence, and so each text's reported file and line, the same on
  // every run.
  std::sort(files.begin(), files.end());
  std::vector<SourceText> texts;
  // Keyed by text alone, so a text found in several files keeps the file and line where it first
  // appears.
  std::unordered_set<std::string> seen;
  for (const std::string& file : files) {
    auto content = ReadFileText(JoinPath(folder, file));
    // Files that cannot be read are skipped without notice.
    if (!content) continue;
    for (SourceText& text : CollectTextsFromSource(*content, file))
      if (seen.insert(text.text).second) texts.push_back(std::move(text));
  }
  return texts;
}

std::vector<SourceText> MissingTranslations(const std::vector<SourceText>& texts,
                                            std::string_view languageFileContent, int16_t format) {
  // Only entries with a translation count; a line that merely names the text still leaves it
  // missing.
  std::unordered_set<std::string> translated;
  for (const LanguageEntry& entry : LanguageFileEntries(languageFileContent, format))
    if (entry.translated) translated.insert(entry.english);
  std::vector<SourceText> missing;
  for (const SourceText& text : texts)
    if (!translated.contains(text.text)) missing.push_back(text);
  return missing;
}

// Wraps the text unchanged, giving a line without translation.
std::string LanguageFileLine(const std::string& text) { return "\"" + text + "\""; }

}  // namespace braxel
