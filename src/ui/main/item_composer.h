// SPDX-License-Identifier: GPL-3.0-or-later
// The item composer of the main window: the action choice, the conversion input and output
// frames and the special-process area, with the rules of their boxes, lists and buttons. It
// turns the controls into an item (add, update) and a job row back into the controls.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "engine/conversion_item.h"
#include "engine/formats.h"
#include "engine/grid.h"
#include "job/job_list.h"
#include "settings/history_lists.h"
#include "settings/main_settings.h"
#include "special/parameter_panel.h"
#include "special/parameter_string.h"
#include "ui/main/qt_dialogs.h"
#include "ui/panels/special_process_panel.h"

namespace braxel::ui {

// What the composer asks of the window it sits in.
class ComposerHost {
 public:
  virtual ~ComposerHost() = default;
  // An item control was edited by the user: bCurrentActionItemDirty and UpdateMenuToolbar.
  virtual void ItemEdited() = 0;
  virtual bool AutoLoadImages() const = 0;
  // The embedded viewer (view 0 input, 1 output).
  virtual void LoadImageViewer(int view, bool force) = 0;
  virtual void ClearFrame(int view) = 0;
  // The viewer follows the action: a conversion (SP_NOT_LISTED) has no preview tab, an image
  // process has one, and a program launch hides the viewer.
  virtual void ViewerFollowsAction(int32_t specialProcess) = 0;
  // The preview update of the special-process panel for an edit of `source`.
  virtual void UpdatePreview(EditSource source) = 0;
  // A process was chosen in the list: the preview shows it when the preview tab is selected and
  // images load automatically.
  virtual void SpecialProcessChosen() = 0;
  virtual FilePicker& Pickers() = 0;
  // cmdImageConversionAdvancedOptions: the conversion options dialog.
  virtual void OpenConversionOptions() = 0;
};

class ItemComposer : public QWidget {
  Q_OBJECT
 public:
  ItemComposer(ComposerHost& host, QWidget* parent = nullptr);

  // sActionToDo: "C" convert, "S" special processing; lConversionMethod 1 or 4.
  const std::string& sActionToDo() const { return sActionToDo_; }
  int32_t lConversionMethod() const { return lConversionMethod_; }
  std::string sImageConversionOptions;
  SpecialProcessDetails sSP_Details;

  // Selects the action without the click behaviour (settings, rows).
  void SetAction(const std::string& action);
  // RefreshGUIOptions: the controls of the chosen action shown and filled, with
  // bIgnoreGuiEvents set meanwhile.
  void RefreshGUIOptions();

  // The composed item (before its checks): from the conversion controls, or from the
  // special-process area. May rewrite the output box ("Save to Input folder").
  clsConversionOptions ComposeItem();
  // Shows a job row in the controls (UpdateGUI_..._ViaCellContents) with bIgnoreGuiEvents set.
  void ShowRow(const Grid& fgToDo, int row);
  // The special-process panel as plain values (GetSpecialItemFromPanel's input).
  SpecialPanelValues PanelValues() const;
  // The box whose file the viewer's view 0 (input) or 1 (output) shows for the current action.
  QComboBox* ViewBox(int view) const;

  // The history lists shown in the boxes, newest first: those of action "C" or "S", or all of
  // them for an empty action.
  void FillHistories(const HistoryLists& lists, const std::string& action = "");
  HistoryLists::ItemTexts HistoryTexts() const;
  // Fills the format, special-process, window-state and priority lists with their entries in the
  // current language; a refill keeps each list's choice. A chosen special process is shown again,
  // so its parameters' captions follow the language too.
  void FillLists();

  // The settings the composer's controls restore and keep.
  void ApplySettings(const MainWindowSettings& settings);
  void StoreSettings(MainWindowSettings& settings) const;

  // The views the item error presenter focuses.
  void FocusInput(bool selectAll);
  void FocusOutput(bool selectAll);
  void SetOutputText(const std::string& text);

  // Controls (objectNames as the window gives them).
  QRadioButton* rbActionToDo[2];
  QPushButton* cmdImageConversionAdvancedOptions;
  QFrame* frameSelectAction;
  QFrame* frameSelectOriginal;
  QComboBox* cbOriginalFile;
  QPushButton* cmdSelectSourceFile;
  QPushButton* cmdSelectSourceFolder;
  QPushButton* cmdLaunchOriginal;
  QCheckBox* cbDoSubfolders;
  QComboBox* cbFileTypeOriginal;
  QFrame* frameSelectTarget;
  QComboBox* cbFileTypeTarget;
  QCheckBox* cbSaveToOriginalFolder;
  QFrame* frameTargetFile;
  QComboBox* cbTargetFile;
  QPushButton* cmdSelectTargetFile;
  QPushButton* cmdSelectTargetFolder;
  QPushButton* cmdLaunchTarget;
  SpecialProcessPanel* special;

 private:
  bool Ignoring() const;
  void Edited() { host_.ItemEdited(); }
  void ActionClicked(int index);
  void OriginalFileChanged();
  void TargetFileChanged();
  void OriginalFileSpecializedChanged();
  void TargetFileSpecializedChanged();
  void CommandLineChanged();
  void SpecialProcessChosen();
  void SaveToOriginalFolderClicked();
  void SaveToOriginalFolderSpecializedClicked();
  // Step 1 of the input box rule: the controls a wildcard input shows.
  void ShowWildcardControls(bool wildcard);
  // RefreshFileFolderGUISpecialized with RefreshFileFolderStandard.
  void RefreshFileFolderGUISpecialized();
  // RefreshGUISpecializedProcess: the chosen process's area, and its stored conversion options.
  void RefreshGUISpecializedProcess();
  // Removes double quotes from a box; true when it changed the text (its change then runs again).
  bool RemoveQuotes(QComboBox* box);
  // Selects the list position of the extension of `text`; false when the map does not hold it.
  bool SelectByExtension(QComboBox* list, const FormatListContents& formats, const std::string& text);
  void PickFileInto(QComboBox* box, const char* title, int32_t formatForFilter, int view, bool loadView);
  void PickFolderInto(QComboBox* box, int32_t format);
  void Launch(QComboBox* box);
  void LaunchProgram();

  ComposerHost& host_;
  std::string sActionToDo_ = "C";
  int32_t lConversionMethod_ = 1;
  FormatListContents clnFormatTypes_, clnFormatTypesTarget_, clnFormatTypesSpecialProcess_;
};

}  // namespace braxel::ui
