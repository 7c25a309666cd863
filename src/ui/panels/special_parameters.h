// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter controls of the special-process panel (frameSpecialProcessParameters): the tab
// strip of parameter groups, the four number boxes with their spinners, the list, the check box
// and the colour choice. A thin view over ParameterPanel: the catalogue decides what shows; this
// widget has no code for any process.
#pragma once

#include <QFrame>
#include <array>
#include <string>

#include "special/parameter_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabBar;

namespace braxel::ui {

class SpecialParameters : public QFrame {
  Q_OBJECT
 public:
  explicit SpecialParameters(QWidget* parent = nullptr);

  // RefreshGUISpecializedProcess for the parameters: the process's tabs, choices and stored
  // values (its conversion options go into `conversionOptions`), then its first tab. The
  // controls are filled with bIgnoreGuiEvents set, so no edit is reported.
  void ShowProcess(int32_t id, const SpecialProcessDetails& details,
                   std::string& conversionOptions);
  // RefreshSpecialProcessTab: the controls of tab `tab` (0-based).
  void ShowTab(int tab);
  // The controls' values into the record GetSpecialItemFromPanel reads.
  void FillValues(SpecialPanelValues& values) const;
  // Resize's kept aspect ratio before a preview (ParameterPanel::KeepAspectRatio); a changed box
  // is shown without reporting an edit.
  ParameterPanel::Aspect KeepAspectRatio(EditSource source, uint32_t imageWidth,
                                         uint32_t imageHeight);

  const ParameterPanel& panel() const { return panel_; }
  QLineEdit* Box(PanelBox box) const { return boxes_[static_cast<size_t>(box)]; }
  QScrollBar* Spinner(PanelBox box) const { return spinners_[static_cast<size_t>(box)]; }

  QTabBar* tsSpecialProcessParameters;
  QLabel* lblSpecialProcessTextEntryDescription1;
  QLabel* lblSpecialProcessTextEntryDescription2;
  QLineEdit* txtSpecialProcessTextEntry1;
  QLineEdit* txtSpecialProcessTextEntry1b;
  QLineEdit* txtSpecialProcessTextEntry1c;
  QLineEdit* txtSpecialProcessTextEntry2;
  QScrollBar* VScrollSpecialProcess1;
  QScrollBar* VScrollSpecialProcess1b;
  QScrollBar* VScrollSpecialProcess1c;
  QScrollBar* VScrollSpecialProcess2;
  QComboBox* cbSpecialProcessListBox;
  QCheckBox* cbSpecialProcessBoolean;
  QPushButton* cmdSpecialProcessShowDialog;
  QLabel* lblColorSelected1;
  QLabel* lblColorSelected2;

 signals:
  // A control was edited by the user (a box's text, the list, the check box, a chosen colour).
  void edited(braxel::EditSource source);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the model's contents in the controls.
  void ShowContents();
  void BoxChanged(PanelBox box);
  void SpinnerMoved(PanelBox box, int value);
  void ChooseColour();

  ParameterPanel panel_;
  std::array<QLineEdit*, kPanelBoxCount> boxes_{};
  std::array<QScrollBar*, kPanelBoxCount> spinners_{};
  // The spinners' last values (16000 at first): an arrow is read from the direction of change.
  std::array<int, kPanelBoxCount> spinnerMemory_{};
};

}  // namespace braxel::ui
