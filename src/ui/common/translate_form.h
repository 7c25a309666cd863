// SPDX-License-Identifier: GPL-3.0-or-later
// TranslateForm: a window's texts translated through Translate by the type of each control, and
// the language font applied to its controls.
//
// Windows call TranslateForm at the end of their load, so the texts present then are the window's
// design texts: English, or already translated by a window that built its controls through
// Translate (the English text is then found from the dictionary). TranslateForm remembers each
// design text and what it showed for it, so a later pass (after the user chose another language)
// translates from the English again. A text that code changed after a pass (a path, a count, a text
// the code translated itself) belongs to that code and is left alone; it is never looked up, so no
// data ends up in a language file.
//
// By type: tab bars translate every tab's text and tool tip; tool-bar and menu actions their
// text (not separators, "-" or a "TranslateFalse" tag) and tool tip; push and tool buttons their
// caption; labels, check boxes, option buttons, group boxes and line edits their text unless the
// tag is "TranslateFalse"; every control its tool tip; combo and list boxes their entries only
// when they carry the property kTranslateItems (lists of fixed English entries). The window's
// caption is translated too.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QObject;
class QWidget;

namespace braxel::ui {

// The property holding a control's tag, and the tag that keeps a control's text untranslated.
inline constexpr char kTagProperty[] = "tag";
inline constexpr char kTranslateFalse[] = "TranslateFalse";
// A combo box or list widget with this property set to true has its entries translated.
inline constexpr char kTranslateItems[] = "translateItems";

void SetTag(QObject* control, const char* tag);

// Translates `window` and the controls and actions it owns, and applies the language font.
// Failures of single controls are ignored and the walk goes on.
void TranslateForm(QWidget* window);

// TranslateForm for every open top-level window, shown or hidden (after a language change).
void RetranslateOpenWindows();

// What the font step knows about the machine's fonts.
struct FontFacts {
  bool tahoma = false;              // "Tahoma" is installed
  bool microsoftSansSerif = false;  // "Microsoft Sans Serif" is installed
  bool msUiGothic = false;          // "MS UI Gothic" is installed
  bool standardSansSerif = false;   // "MS Sans Serif" is the standard bitmap sans serif
};
// The installed fonts as QFontDatabase lists them (compared ignoring letter case); there is no
// font registry that maps "MS Sans Serif" to its bitmap file on this platform.
FontFacts InstalledFontFacts();

// The font family a control gets: the language font when one is set; for Japanese (locale 1041)
// with another language than English "MS UI Gothic" when installed; a Tahoma control on a machine
// without Tahoma the nearest replacement; otherwise nullopt (the control keeps its design font).
std::optional<std::string> ControlFontFamily(const std::string& designFamily,
                                             const std::string& languageFont,
                                             const std::string& language, int32_t locale,
                                             const FontFacts& facts);

}  // namespace braxel::ui
