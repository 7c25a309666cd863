// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process parameter panel without a window: the contents of the controls in
// frameSpecialProcessParameters as values. Which controls the chosen process and its selected tab
// show, with which captions; what each control holds; the spinner steps; Resize's kept aspect
// ratio. Everything is read from the catalogue's descriptors; no process has code of its own
// here except Resize's aspect ratio.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "special/catalogue.h"
#include "special/parameter_string.h"

namespace braxel {

// The number boxes txtSpecialProcessTextEntry1, 1b, 1c and 2; each has its spinner
// (VScrollSpecialProcess1, 1b, 1c, 2).
enum class PanelBox : int { k1 = 0, k1b = 1, k1c = 2, k2 = 3 };
inline constexpr int kPanelBoxCount = 4;
// The box of a box control (kBox1 for any other control).
PanelBox BoxOfControl(FieldControl control);

// Which control an edit came from, as the preview update receives it (0 for every other caller).
enum class EditSource : int {
  kOther = 0,
  kBox1 = 1,
  kBox1b = 2,
  kBox1c = 3,
  kBox2 = 4,
  kListOrCheck = 5,
  kColour = 6,
};
EditSource EditSourceOfBox(PanelBox box);

// What the panel's controls show.
struct PanelContents {
  int32_t process = SP_NOT_LISTED;
  std::string description;        // lblSpecialProcessDescription, translated
  std::vector<std::string> tabs;  // tsSpecialProcessParameters, translated
  int tab = -1;                   // the selected tab (0-based); -1 without tabs
  std::array<std::string, kPanelBoxCount> boxes;
  std::vector<std::string> choices;  // cbSpecialProcessListBox
  int listIndex = -1;                // -1: no choice shown
  bool checked = false;              // cbSpecialProcessBoolean
  int32_t colour = 0;                // lblColorSelected1's background, lblColorSelected2's number

  // The controls shown on the selected tab, with their captions (translated).
  std::array<bool, kPanelBoxCount> boxVisible{};  // a box with its spinner
  bool caption1Visible = false;  // lblSpecialProcessTextEntryDescription1 (boxes 1, 1b, 1c, list)
  bool caption2Visible = false;  // lblSpecialProcessTextEntryDescription2 (box 2)
  bool listVisible = false;
  bool checkVisible = false;
  bool colourVisible = false;        // cmdSpecialProcessShowDialog and the swatch
  bool colourNumberVisible = false;  // lblColorSelected2
  std::string caption1, caption2, checkCaption;
};

class ParameterPanel {
 public:
  // RefreshGUISpecializedProcess, the part about the parameters: the process's description, its
  // tabs and list choices, and the values of its sSP_Details entry in their controls (a whole
  // value as digits, a real one in plain form or with two decimals where the catalogue says so;
  // a list position only when it lies within the choices; a truth list at position 1 when true).
  // The entry's conversion options go into `conversionOptions` (unchanged when the entry holds
  // no "^"). Then the first tab is shown. A process without parameters, the launch item and an
  // identifier the catalogue does not hold show no tabs and no controls.
  void ShowProcess(int32_t id, const SpecialProcessDetails& details,
                   std::string& conversionOptions);
  // RefreshSpecialProcessTab: the controls of tab `tab` (0-based) shown with their captions, every
  // other control hidden. Each box comes with its own spinner and caption label.
  void ShowTab(int tab);
  const PanelContents& contents() const { return contents_; }

  // Edits of the controls.
  void SetBoxText(PanelBox box, std::string text);
  void SetListIndex(int index);
  void SetChecked(bool checked);
  void SetColour(int32_t colour);

  // Copies the controls into the plain record GetSpecialItemFromPanel reads (boxes, list, check
  // box and colour; the chosen process, the file and the launch fields are the window's).
  void FillValues(SpecialPanelValues& values) const;

  // A spinner's arrow: the box's number rounded to a whole number (a half to the even
  // neighbour) plus 1 for the up arrow, minus 1 for the down arrow; nullopt when the box does
  // not hold a number (the spinner then does nothing).
  static std::optional<std::string> SpinnerStep(std::string_view boxText, bool up);

  enum class Aspect { kNotApplicable, kAdjusted, kNoPreview };
  // Resize with "Retain Aspect Ratio" ticked, before a preview: with width and height both
  // non-zero, an edit of box 1 (the width) sets box 2 to width / r and any other edit sets box 1
  // to height x r, r being the loaded image's width / height (1 when its height is 0), rounded
  // to whole pixels; a zero width or height gives kNoPreview. kNotApplicable for every other
  // process and when the box is not ticked.
  Aspect KeepAspectRatio(EditSource source, uint32_t imageWidth, uint32_t imageHeight);

 private:
  const SpecialProcess* process_ = nullptr;
  PanelContents contents_;
};

}  // namespace braxel
