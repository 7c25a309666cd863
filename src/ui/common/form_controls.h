// SPDX-License-Identifier: GPL-3.0-or-later
// Small builders of named controls for the windows: each control gets its objectName and its
// English design text, which TranslateForm translates when the window has loaded. Callers mark
// the texts with TranslatableText so the text collector finds them.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace braxel::ui {

inline QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string S(const QString& text) { return text.toStdString(); }

QLabel* NewLabel(QWidget* parent, const char* name, const char* caption);
QPushButton* NewButton(QWidget* parent, const char* name, const char* caption);
QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption);
QRadioButton* NewOption(QWidget* parent, const char* name, const char* caption);
QGroupBox* NewFrame(QWidget* parent, const char* name, const char* caption);
// A text box; `translateFalse` tags it so its text is never translated.
QLineEdit* NewTextBox(QWidget* parent, const char* name, bool translateFalse = false);

// Ctrl+Tab selects the next tab of `tabs` (from the last back to the first), Ctrl+Shift+Tab the
// previous one (from the first to the last), wherever the focus is in `window`.
void AddTabCycleKeys(QWidget* window, QTabWidget* tabs);

// The whole text of a text box selected and the focus given to it.
void FocusAndSelect(QLineEdit* box);

}  // namespace braxel::ui
