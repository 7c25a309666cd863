// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages' generated sections and the special processes' before/after pictures.
#include "app/tools/help_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>

#include "cli/command_line.h"
#include "cli/help_text.h"
#include "engine/conversion_item.h"
#include "imaging/image_file.h"
#include "platform/files.h"
#include "platform/path.h"
#include "special/catalogue.h"
#include "special/operations.h"
#include "ui/main/commands.h"

namespace braxel {
namespace {

using imaging::Image;
using imaging::PixelLayout;

// Every scene is drawn at 200 by 150 pixels, and the width is also written into the page's before
// picture, so the two pictures of a figure show at the same size.
constexpr uint32_t kPictureWidth = 200;
constexpr uint32_t kPictureHeight = 150;

// ---------------------------------------------------------------------------------------------
// Generated sections.

std::string Cell(std::string_view text) { return "<td>" + HtmlEscape(text) + "</td>"; }
std::string CodeCell(std::string_view text) { return "<td><code>" + HtmlEscape(text) + "</code></td>"; }

// The entry's name, followed by a blank and its argument when it has one: "/S" with the argument
// "FILE" gives "/S FILE"; an empty argument leaves the name alone.
std::string EntryName(const HelpEntry& entry) {
  std::string name(entry.name);
  if (!entry.argument.empty()) name += " " + std::string(entry.argument);
  return name;
}

// A two-column table of entries: the name (with its argument) as code, then the text.
std::string EntryTable(const std::vector<HelpEntry>& entries, std::string_view first, std::string_view second) {
  std::string html = "<table>\n<tr><th>" + HtmlEscape(first) + "</th><th>" + HtmlEscape(second) + "</th></tr>\n";
  for (const HelpEntry& entry : entries) html += "<tr>" + CodeCell(EntryName(entry)) + Cell(entry.text) + "</tr>\n";
  return html + "</table>\n";
}

// The first row is fixed for code -1, which can only be read. Then there is one row per
// FormatCodeHelp entry in its order, with "yes" under Write unless the format is input only.
std::string FormatCodesSection() {
  std::string html =
      "<table>\n<tr><th>Code</th><th>Format</th><th>Extensions</th><th>Read</th><th>Write</th></tr>\n"
      "<tr><td>-1</td><td>Autodetect from the file's content (input only)</td><td></td><td>yes</td><td></td></tr>\n";
  for (const FormatHelp& format : FormatCodeHelp()) {
    html += "<tr><td>" + std::to_string(format.code) + "</td>" + Cell(format.name) + CodeCell(format.extensions) +
            "<td>yes</td><td>" + (format.inputOnly ? "" : "yes") + "</td></tr>\n";
  }
  return html + "</table>\n";
}

// Each example's text starts with a capital letter and ends with a colon, and its command (the
// entry's name) follows in a pre block. toupper gets an unsigned char because a negative char
// would be undefined for it.
std::string ExamplesSection() {
  std::string html;
  for (const HelpEntry& example : CommandLineHelp().examples) {
    std::string text(example.text);
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    html += "<p>" + HtmlEscape(text) + ":</p>\n<pre>" + HtmlEscape(example.name) + "</pre>\n";
  }
  return html;
}

// Links to the anchors "process-ID" that ProcessesSection gives its sections. Both loop over
// SpecialProcessHelp by the same id, so each link has its section.
std::string ProcessIndexSection() {
  std::string html = "<ul class=\"columns\">\n";
  for (const ProcessHelp& process : SpecialProcessHelp()) {
    html += "<li><a href=\"#process-" + std::to_string(process.id) + "\">" + std::to_string(process.id) + " " +
            HtmlEscape(process.title) + "</a></li>\n";
  }
  return html + "</ul>\n";
}

// Pictures are made only for processes that have an image operation, and never for
// SP_LAUNCH_PROGRAM.
bool HasPicture(const SpecialProcess& process) { return !process.operation.empty() && process.id != SP_LAUNCH_PROGRAM; }

// One section per help entry: heading, the catalogue's description, the note, the before/after
// figure and the parameter table, each only when there is something to show. When the catalogue
// has no process of that id, entry is null, so the description and the figure are left out.
std::string ProcessesSection() {
  std::string html;
  for (const ProcessHelp& process : SpecialProcessHelp()) {
    const SpecialProcess* entry = FindSpecialProcess(process.id);
    const std::string id = std::to_string(process.id);
    html += "<section class=\"process\" id=\"process-" + id + "\">\n<h3>" + id + " &middot; " +
            HtmlEscape(process.title) + "</h3>\n";
    if (entry != nullptr && !entry->description.empty()) html += "<p>" + HtmlEscape(entry->description) + "</p>\n";
    if (!process.note.empty()) html += "<p>" + HtmlEscape(process.note) + "</p>\n";
    // The file names and the scene come from the same functions WriteHelpPictures saves with, so
    // the page points at the pictures written for it.
    if (entry != nullptr && HasPicture(*entry)) {
      const ProcessPictureExample example = PictureExampleOf(process.id);
      html += "<figure class=\"before-after\">\n<img src=\"" + ScenePictureName(example.scene) +
              "\" width=\"" + std::to_string(kPictureWidth) + "\" alt=\"Before\">\n<img src=\"" +
              ProcessPictureName(process.id) + "\" alt=\"After " + HtmlEscape(process.title) + "\">\n" +
              "<figcaption>Before and after: <code>" + HtmlEscape(ExampleCommand(example)) +
              "</code></figcaption>\n</figure>\n";
    }
    if (!process.parameters.empty()) {
      html += "<table class=\"parameters\">\n<tr><th>Switch</th><th>Parameter</th></tr>\n";
      for (const ProcessParameterHelp& parameter : process.parameters)
        html += "<tr>" + CodeCell(parameter.name) + Cell(parameter.text) + "</tr>\n";
      html += "</table>\n";
    }
    html += "</section>\n";
  }
  return html;
}

// What each command of the window does, in the help's words.
std::string_view CommandPurpose(ui::Command command) {
  using ui::Command;
  // The switch lists every command and has no default. The return after it is reached only for a
  // value outside the enumeration.
  switch (command) {
    case Command::kNewJob: return "Start a new, empty job (a changed job is offered for saving first).";
    case Command::kOpenJob: return "Open a job file (*.bxj) into the job list.";
    case Command::kSaveJob: return "Save the job list into its job file.";
    case Command::kSaveJobAs: return "Save the job list into a new job file.";
    case Command::kSaveLogAsJob: return "Save the items of the log as a job file, to run them again.";
    case Command::kLanguage: return "Choose the language and font of the windows.";
    case Command::kOptions: return "Set the run options: skip, keep time stamps, delete or move inputs, the log file.";
    case Command::kPrivacyMode: return "Stop recording the files and folders you use, and hide the recorded ones.";
    case Command::kExit: return "Close the program (a changed job is offered for saving).";
    case Command::kAdd: return "Add the item composed in the controls to the job list.";
    case Command::kRemove: return "Remove the selected item from the job list.";
    case Command::kUpdate: return "Replace the selected item with the one in the controls.";
    case Command::kMoveUp: return "Move the selected item one place up.";
    case Command::kMoveDown: return "Move the selected item one place down.";
    case Command::kMoveFirst: return "Move the selected item to the top of the list.";
    case Command::kMoveLast: return "Move the selected item to the bottom of the list.";
    case Command::kBegin: return "Run the job list, or go on with a paused run.";
    case Command::kPause: return "Stop the run after the file in hand; Convert goes on from there.";
    case Command::kRewind: return "Start the next run again from the first item.";
    case Command::kSchedule: return "Run a saved job file on a schedule.";
    // Empty on purpose: CommandsSection fails with an error if this command is ever listed in one
    // of its places.
    case Command::kConversionOptions: return "";
    case Command::kHelpFile: return "Open these help pages.";
    case Command::kAbout: return "Show the program's version.";
    case Command::kProductUpdates: return "Open the web page of the program's versions.";
    case Command::kHelpCommandLine: return "Open the help page on the command line.";
    case Command::kHelpOnline: return "Open the help on the web.";
    case Command::kProductHomePage: return "Open the program's home page.";
    case Command::kMakerHomePage: return "Open the maker's home page.";
    case Command::kMoreConversionTools: return "Open a web page on further conversion tools.";
  }
  return "";
}

// Drops each single '&' and keeps one of a doubled pair. For "&&x", the first '&' is kept because
// a '&' follows it, and the second is dropped, giving "&x"; "&File" gives "File". A '&' at the
// very end stays.
std::string Caption(std::string_view caption) {
  std::string text;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size() && caption[i + 1] != '&') continue;
    text += caption[i];
  }
  // " (Ctrl+U)" in a caption is the key, shown in its own column.
  if (const size_t open = text.find(" (Ctrl+"); open != std::string::npos) text.erase(open);
  return text;
}

// An explicit shortcut wins. Otherwise the text inside the caption's parentheses is used: "Add
// (Ctrl+U)" gives "Ctrl+U". Without a closing ')' the length is huge, so substr takes the rest of
// the caption.
std::string KeyOf(const ui::CommandControl& control) {
  if (!control.shortcut.empty()) return std::string(control.shortcut);
  const std::string_view caption = control.caption;
  if (const size_t open = caption.find("(Ctrl+"); open != std::string_view::npos)
    return std::string(caption.substr(open + 1, caption.find(')', open) - open - 1));
  return "";
}

// One table per place, in the order of places below. Rows follow CommandTable's order, and a
// command without help text fails the whole section.
Result<std::string> CommandsSection() {
  using ui::Place;
  const std::pair<Place, std::string_view> places[] = {
      {Place::kToolBar, "Tool bar"},
      {Place::kOpenButtonMenu, "The Open button's menu"},
      {Place::kFileMenu, "File menu"},
      {Place::kConversionMenu, "Conversion menu"},
      {Place::kMoveMenu, "Conversion menu, Move Conversion Task (also the job list's right-click menu)"},
      {Place::kHelpMenu, "Help menu"},
  };
  std::string html;
  for (const auto& [place, title] : places) {
    html += "<h3>" + HtmlEscape(title) + "</h3>\n<table>\n<tr><th>Command</th><th>Key</th><th>What it does</th></tr>\n";
    for (const ui::CommandControl& control : ui::CommandTable()) {
      // Commands hidden at start are left out, except in the Move menu, whose commands are listed
      // whatever their first visibility.
      if (control.place != place || (!control.initiallyVisible && place != Place::kMoveMenu)) continue;
      const std::string_view purpose = CommandPurpose(control.command);
      if (purpose.empty()) return Status::Fail("no help text for the command " + std::string(control.name));
      html += "<tr>" + Cell(Caption(control.caption)) + Cell(KeyOf(control)) + Cell(purpose) + "</tr>\n";
    }
    html += "</table>\n";
  }
  return html;
}

// The pages in the order of the navigation bar.
constexpr std::pair<std::string_view, std::string_view> kPages[] = {
    {"index.html", "Contents"},
    {"main-window.html", "Main window"},
    {"conversion-options.html", "Conversion options"},
    {"special-processes.html", "Special processes"},
    {"command-line.html", "Command line"},
    {"job-files.html", "Job files"},
    {"scheduler.html", "Scheduler"},
    {"automation.html", "Automation"},
    {"languages.html", "Languages"},
    {"options.html", "Options"},
    {"troubleshooting.html", "Troubleshooting"},
};

// The header links to the contents page through the program icon, then one link per page in kPages
// order.
std::string NavigationSection() {
  std::string html =
      "<header>\n<a href=\"index.html\"><img src=\"../../icons/hicolor/32x32/apps/com.tarnwell.Braxel.png\" "
      "width=\"32\" height=\"32\" alt=\"\">Braxel Help</a>\n<nav>";
  for (const auto& [file, title] : kPages) html += "<a href=\"" + std::string(file) + "\">" + HtmlEscape(title) + "</a>";
  return html + "</nav>\n</header>\n";
}

using SectionMaker = std::function<Result<std::string>()>;

// Built once on the first call. Fixed sections are rendered then and kept as text, while the
// others are functions run each time a marker names them. std::map keeps the names sorted, so
// HelpSectionNames lists them alphabetically.
const std::map<std::string, SectionMaker>& Sections() {
  static const std::map<std::string, SectionMaker> sections = [] {
    const CommandLineHelpTables& help = CommandLineHelp();
    std::map<std::string, SectionMaker> map;
    // Turns a text into a section maker that returns a copy of that text and never fails.
    const auto fixed = [](std::string text) { return [text] { return Result<std::string>(text); }; };
    map["navigation"] = NavigationSection;
    map["version"] = fixed(HtmlEscape(ProgramVersionText()));
    map["usage"] = fixed(EntryTable(help.invocations, "Command", "What it does"));
    map["syntax"] = fixed("<p>" + HtmlEscape(help.syntax) + "</p>\n");
    map["switches"] = fixed(EntryTable(help.switches, "Switch", "Meaning"));
    map["long-options"] = fixed(EntryTable(help.longOptions, "Option", "Meaning"));
    map["format-codes"] = FormatCodesSection;
    map["log-tokens"] = fixed(EntryTable(help.logFileTokens, "Token", "Replaced by"));
    map["examples"] = ExamplesSection;
    map["exit-statuses"] = fixed(EntryTable(help.exitStatuses, "Status", "Meaning"));
    map["files"] = fixed(EntryTable(help.files, "File", "What it holds"));
    map["environment"] = fixed(EntryTable(help.environment, "Variable", "What it changes"));
    map["process-index"] = ProcessIndexSection;
    map["processes"] = ProcessesSection;
    map["commands"] = CommandsSection;
    return map;
  }();
  return sections;
}

// ---------------------------------------------------------------------------------------------
// Pictures.

// The example of every process whose defaults would show little: parameters that make the
// change visible on a small picture, or a picture that shows what the process is for.
const std::vector<ProcessPictureExample>& PictureExamples() {
  // Each entry gives a process id, letter/value pairs for its fields, and optionally the scene to
  // start from. ExampleParameterString and ExampleCommand both read the letters, so the picture
  // and the shown command agree.
  static const std::vector<ProcessPictureExample> examples = {
      {2, {{'a', "120"}, {'b', "0"}, {'c', "2"}}},
      {3, {{'a', "30"}, {'b', "16777215"}}},
      {4, {}, HelpScene::kFramed},
      {6, {{'a', "40"}, {'b', "25"}, {'c', "16777215"}}},
      {7, {{'b', "30"}}},
      {8, {{'b', "20"}}},
      {11, {}, HelpScene::kFaded},
      {12, {}, HelpScene::kFaded},
      {13, {{'a', "120"}, {'c', "0.3"}}},
      {16, {{'a', "255"}, {'b', "170"}, {'c', "90"}}},
      {19, {}, HelpScene::kFaded},
      {22, {{'a', "180"}}},
      {28, {{'a', "0.7"}}},
      {36, {{'a', "3"}}},
      {37, {{'b', "4"}}},
      {54, {{'a', "1.0"}}},
      {55, {{'a', "1.0"}}},
  };
  return examples;
}

// A small hash noise in [-1, 1], the same on every machine.
double Noise(uint32_t x, uint32_t y) {
  // Integer hashing of the coordinates. Unsigned arithmetic wraps in a defined way, so the result
  // does not depend on the machine.
  uint32_t h = x * 374761393u + y * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // The low 16 bits run from 0 to 65535; divided by 32767.5 that is 0 to 2, and minus 1 gives [-1,
  // 1].
  return (h & 0xFFFF) / 32767.5 - 1.0;
}

// Rounds to the nearest whole number and clamps to 0..255 before narrowing, so sums outside the
// range saturate instead of wrapping. lround returns long, hence the long bounds.
uint8_t Clamp(double value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// A landscape: sky, sun, two hills with grass and flowers, a striped lighthouse; sharp edges,
// smooth gradients, fine texture and saturated colours, so that every operation shows.
Image Landscape(uint32_t width, uint32_t height) {
  Image image = std::move(Image::Create(width, height, PixelLayout::kRgb, imaging::Limits()).value());
  const double w = width, h = height;
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = image.row(y);
    for (uint32_t x = 0; x < width; ++x) {
      const double fx = x / w, fy = y / h;
      // The sky lightens toward the bottom of the picture: red rises from 70 to 210 over the
      // height.
      double r = 70 + 140 * fy, g = 130 + 100 * fy, b = 205 + 45 * fy;  // sky
      // The distance from the sun's centre at (0.74 w, 0.24 h), in units of 0.1 h. k is 1 up to
      // distance 1.0 and falls to 0 at 1.2, a soft rim: at 1.1, clamp gives 0.1 and k is 0.5.
      const double sun = std::hypot(x - 0.74 * w, y - 0.24 * h) / (0.1 * h);
      if (sun < 1.2) {
        const double k = std::clamp(1.2 - sun, 0.0, 0.2) / 0.2;
        r = r + (255 - r) * k, g = g + (215 - g) * k, b = b + (80 - b) * k;
      }
      // Each layer overwrites the ones before it: sky, far hill, near hill, tower, lamp band, top.
      // Each hill is the part below a sine-shaped line.
      const double farHill = 0.62 * h + 0.06 * h * std::sin(fx * 9.0);
      const double nearHill = 0.76 * h + 0.05 * h * std::sin(fx * 13.0 + 1.0);
      if (y > farHill) r = 95 + 20 * Noise(x, y), g = 150 + 20 * Noise(y, x), b = 95;
      if (y > nearHill) {
        r = 55 + 30 * Noise(x, y), g = 125 + 35 * Noise(x + 7, y), b = 45 + 15 * Noise(x, y + 3);
        // Flowers: a few bright dots.
        if (Noise(x / 3, y / 3) > 0.93) r = 250, g = (x / 3) % 2 ? 240 : 70, b = 60;
      }
      // The lighthouse: red and white bands with a dark lamp room and a yellow light.
      const double left = 0.2 * w, right = 0.26 * w, top = 0.36 * h, base = 0.8 * h;
      // Bands are 0.05 h tall, 7.5 rows at height 150, and the even-numbered ones counted from the
      // top are red.
      if (x >= left && x < right && y >= top && y < base) {
        const bool red = static_cast<int>((y - top) / (0.05 * h)) % 2 == 0;
        r = red ? 200 : 245, g = red ? 40 : 245, b = red ? 40 : 245;
      }
      // A yellow band 0.07 h tall just above the tower, 2 pixels wider on each side.
      if (x >= left - 2 && x < right + 2 && y >= top - 0.07 * h && y < top) r = 250, g = 230, b = 110;
      // A dark shape above the yellow band, narrow where it meets it and widening upward to 0.064
      // h each side of the centre at 0.15 h above the tower.
      if (std::abs(x - (left + right) / 2) < (top - 0.07 * h - y) * 0.8 && y < top - 0.07 * h && y > top - 0.15 * h)
        r = 50, g = 50, b = 60;
      // Three bytes per pixel in R, G, B order, matching the kRgb layout created above.
      row[3 * x] = Clamp(r), row[3 * x + 1] = Clamp(g), row[3 * x + 2] = Clamp(b);
    }
  }
  image.metadata.resolutionX = image.metadata.resolutionY = 96;
  return image;
}

// The landscape and faded scenes are handled first, and any other scene gets the framed picture.
Image Scene(HelpScene scene) {
  if (scene == HelpScene::kLandscape) return Landscape(kPictureWidth, kPictureHeight);
  if (scene == HelpScene::kFaded) {
    // The landscape with its tones squeezed into the middle of the range and a blue cast.
    Image image = Landscape(kPictureWidth, kPictureHeight);
    for (uint32_t y = 0; y < image.height(); ++y) {
      uint8_t* row = image.row(y);
      // Each byte becomes 70 + 0.45 v, so 0..255 maps to about 70..185. Every third byte (blue in
      // RGB) gets 20 more, which makes the blue cast.
      for (uint32_t i = 0; i < image.stride(); ++i) row[i] = Clamp(70 + row[i] * 0.45 + (i % 3 == 2 ? 20 : 0));
    }
    return image;
  }
  // The landscape, smaller, on an even grey border.
  const uint32_t border = 24;
  // With a 24-pixel border the inner landscape is 152 by 102. Each of its rows is copied 24 rows
  // down and 72 bytes in, into a picture filled with grey 0xD8.
  Image inner = Landscape(kPictureWidth - 2 * border, kPictureHeight - 2 * border);
  Image image = std::move(Image::Create(kPictureWidth, kPictureHeight, PixelLayout::kRgb, imaging::Limits()).value());
  std::memset(image.data(), 0xD8, image.byteSize());
  for (uint32_t y = 0; y < inner.height(); ++y)
    std::memcpy(image.row(y + border) + 3 * border, inner.row(y), inner.stride());
  image.metadata.resolutionX = image.metadata.resolutionY = 96;
  return image;
}

// Sizes and layout are compared first, so memcmp runs only over two images of the same shape.
bool SamePixels(const Image& a, const Image& b) {
  return a.width() == b.width() && a.height() == b.height() && a.layout() == b.layout() &&
         std::memcmp(a.data(), b.data(), a.byteSize()) == 0;
}

// JPEG at quality 85. On failure, the reader's last error is returned after the path.
Status SaveJpeg(const std::string& path, const Image& image) {
  imaging::ImageFile file;
  file.SetJpegQuality(85);
  if (!file.SaveImageAs(path, 1, image)) return Status::Fail(path + ": " + file.lastError());
  return Status::Ok();
}

}  // namespace

// Escapes &, <, > and the double quote, but not the single quote. Attributes built in this file
// therefore always use double quotes.
std::string HtmlEscape(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Names come in the map's sorted order.
std::vector<std::string> HelpSectionNames() {
  std::vector<std::string> names;
  for (const auto& [name, maker] : Sections()) names.push_back(name);
  return names;
}

// Each "<!--" that, after optional blanks and tabs, starts with "generated:" is a marker; other
// comments are copied unchanged. The name is trimmed of blanks and tabs and looked up, and the
// whole marker up to "-->" is replaced by the section's text. "<!-- generated: usage -->" becomes
// the usage table. An unclosed marker, an unknown or empty name, or a failing section stops the
// page with an error.
Result<std::string> FillHelpPage(std::string_view page) {
  constexpr std::string_view kComment = "<!--", kGenerated = "generated:";
  std::string out;
  size_t at = 0;
  for (size_t marker = page.find(kComment); marker != std::string_view::npos; marker = page.find(kComment, marker + 1)) {
    size_t name = page.find_first_not_of(" \t", marker + kComment.size());
    if (name == std::string_view::npos || page.substr(name, kGenerated.size()) != kGenerated) continue;  // a comment
    name += kGenerated.size();
    const size_t close = page.find("-->", name);
    if (close == std::string_view::npos) return Status::Fail("a generated-section marker is not closed");
    const std::string_view text = page.substr(name, close - name);
    const size_t first = text.find_first_not_of(" \t"), last = text.find_last_not_of(" \t");
    const std::string sectionName(first == std::string_view::npos ? "" : text.substr(first, last - first + 1));
    const auto found = Sections().find(sectionName);
    if (found == Sections().end()) return Status::Fail("unknown generated section \"" + sectionName + "\"");
    Result<std::string> section = found->second();
    if (!section) return section.status();
    // Copies the page between the last point and this marker, then the section; at moves past
    // "-->".
    out += page.substr(at, marker - at);
    out += section.value();
    at = close + 3;
    // The marker's own line end stays out: the section ends with one.
    if (at < page.size() && page[at] == '\n' && !section.value().empty() && section.value().back() == '\n') ++at;
    // The loop's next search then starts exactly at "at", after the replaced marker.
    marker = at - 1;
  }
  out += page.substr(at);
  return out;
}

// Without an example entry, a process runs with its defaults on the plain landscape.
ProcessPictureExample PictureExampleOf(int32_t id) {
  for (const ProcessPictureExample& example : PictureExamples())
    if (example.id == id) return example;
  return {id, {}, HelpScene::kLandscape};
}

// The default string is split at every '^': "x^y^" gives "x", "y" and "". Letter 'a' sets field
// kFirstProcessField, 'b' the next one, and so on, with empty fields added when the default is
// shorter. The fields are then joined again with '^'.
std::string ExampleParameterString(const ProcessPictureExample& example) {
  std::vector<std::string> fields;
  const std::string text = DefaultParameterString(example.id);
  size_t start = 0;
  for (size_t caret = text.find('^'); caret != std::string::npos; caret = text.find('^', start)) {
    fields.push_back(text.substr(start, caret - start));
    start = caret + 1;
  }
  fields.push_back(text.substr(start));
  for (const auto& [letter, value] : example.values) {
    const size_t index = static_cast<size_t>(kFirstProcessField + (letter - 'a'));
    if (index >= fields.size()) fields.resize(index + 1);
    fields[index] = value;
  }
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) joined += (i > 0 ? "^" : "") + fields[i];
  return joined;
}

// Only shown in the figure, never run. For {3, a=30, b=16777215} it gives "braxel /S before.jpg /T
// after.jpg /P 3 /a 30 /b 16777215", with the switches in the example's order.
std::string ExampleCommand(const ProcessPictureExample& example) {
  std::string command = "braxel /S before.jpg /T after.jpg /P " + std::to_string(example.id);
  for (const auto& [letter, value] : example.values) command += std::string(" /") + letter + " " + std::string(value);
  return command;
}

std::string ScenePictureName(HelpScene scene) {
  switch (scene) {
    case HelpScene::kFramed: return "pictures/before-framed.jpg";
    case HelpScene::kFaded: return "pictures/before-faded.jpg";
    default: return "pictures/before.jpg";
  }
}

std::string ProcessPictureName(int32_t id) { return "pictures/process-" + std::to_string(id) + ".jpg"; }

// The three scenes are saved first, then one picture per catalogue process that has a picture and
// an installed operation. The first failure stops the whole run and is returned.
Status WriteHelpPictures(const std::string& helpFolder) {
  CreateFolderPath(JoinPath(helpFolder, "pictures"));
  for (const HelpScene scene : {HelpScene::kLandscape, HelpScene::kFramed, HelpScene::kFaded})
    if (Status saved = SaveJpeg(JoinPath(helpFolder, ScenePictureName(scene)), Scene(scene)); !saved) return saved;
  for (const SpecialProcess& process : SpecialProcessCatalogue()) {
    if (!HasPicture(process) || !HasSpecialOperation(process.id)) continue;
    const ProcessPictureExample example = PictureExampleOf(process.id);
    clsConversionOptions item;
    item.sActionToDo = "S" + std::to_string(process.id);
    item.lSpecialProcess = process.id;
    item.sExtraParams = ExampleParameterString(example);
    const Image before = Scene(example.scene);
    Image after = before.Clone();
    const std::string name = "special process " + std::to_string(process.id);
    if (Status applied = ApplyItemSpecialProcess(item, after); !applied) return Status::Fail(name + ": " + applied.message());
    // An example whose result equals its scene is an error, so every picture written shows a
    // change.
    if (SamePixels(before, after)) return Status::Fail(name + ": the example leaves the picture unchanged");
    if (Status saved = SaveJpeg(JoinPath(helpFolder, ProcessPictureName(process.id)), after); !saved) return saved;
  }
  return Status::Ok();
}

// Copies every file of the template folder whose name does not start with '.', with its name
// unchanged; entries that are not files are skipped. Only .html files get their markers filled,
// other files are written as read. Each file is written atomically, and the pictures follow once
// all pages are written.
Status WriteHelpPages(const std::string& templateFolder, const std::string& helpFolder) {
  auto entries = ListFolder(templateFolder);
  if (!entries) return Status::Fail(templateFolder + ": cannot list the folder");
  CreateFolderPath(helpFolder);
  for (const FolderEntry& entry : *entries) {
    if (entry.type != EntryType::kFile || entry.name.starts_with(".")) continue;
    const std::string source = JoinPath(templateFolder, entry.name);
    const std::string target = JoinPath(helpFolder, entry.name);
    Result<std::string> content = ReadFileText(source);
    if (!content) return Status::Fail(source + ": " + content.message());
    if (GetExtension(entry.name) == "html") {
      content = FillHelpPage(*content);
      if (!content) return Status::Fail(source + ": " + content.message());
    }
    if (Status written = WriteFileAtomic(target, *content); !written) return written;
  }
  return WriteHelpPictures(helpFolder);
}

}  // namespace braxel
