// SPDX-License-Identifier: GPL-3.0-or-later
// The item composer: the action, conversion and special-process controls and their rules.
#include "ui/main/item_composer.h"

#include <QGridLayout>
#include <algorithm>
#include <optional>
#include <vector>
#include <QHBoxLayout>
#include <QLineEdit>

#include "engine/prompter.h"
#include "engine/process_state.h"
#include "engine/translate.h"
#include "platform/files.h"
#include "platform/folder_helpers.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/text.h"
#include "special/program_launch.h"
#include "ui/main/composer_rules.h"
#include "ui/main/widgets.h"

namespace braxel::ui {
namespace {

constexpr char kSalesAddress[] = "sales@tarnwell.com";

bool Wildcard(const std::string& text) { return text.find('*') != std::string::npos; }

// A parameter string holds the eleven conversion-option fields first.
bool HasConversionOptionsPrefix(const std::string& text) {
  // Counts the '^' separators. A string with fewer than kFirstProcessField of them is treated as
  // lacking the options prefix.
  return std::count(text.begin(), text.end(), '^') >= kFirstProcessField;
}

}  // namespace

// The frames, the special panel and the lists are all built before any signal is connected. The
// initial state is then set while GUI events are ignored, and the handlers are connected last.
ItemComposer::ItemComposer(ComposerHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName("itemComposer");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  // The action.
  frameSelectAction = MakeHeaderFrame("frameSelectAction", TranslatableText("  Select Action To Do"), this);
  auto* action = new QHBoxLayout;
  action->setContentsMargins(6, 0, 6, 0);
  rbActionToDo[0] = new QRadioButton(Tr("(&C)onvert Files"), frameSelectAction);
  rbActionToDo[0]->setObjectName("rbActionToDo(0)");
  rbActionToDo[1] = new QRadioButton(Tr("(&S)pecial Processing on files"), frameSelectAction);
  rbActionToDo[1]->setObjectName("rbActionToDo(1)");
  // Conversion is the checked action until SetAction or ApplySettings changes it.
  rbActionToDo[0]->setChecked(true);
  cmdImageConversionAdvancedOptions =
      MakeButton("cmdImageConversionAdvancedOptions", TranslatableText("   Options"), ButtonKind::kPlain, frameSelectAction);
  action->addWidget(rbActionToDo[0]);
  action->addWidget(rbActionToDo[1]);
  action->addStretch(1);
  action->addWidget(cmdImageConversionAdvancedOptions);
  static_cast<QVBoxLayout*>(frameSelectAction->layout())->addLayout(action);
  layout->addWidget(frameSelectAction);

  // The conversion input.
  frameSelectOriginal = MakeHeaderFrame("frameSelectOriginal", TranslatableText("  Select Input File/Folder to Convert"), this);
  auto* input = new QGridLayout;
  input->setContentsMargins(6, 0, 6, 0);
  int row = 0;
  cbDoSubfolders = MakeCheckBox("cbDoSubfolders", TranslatableText("Do Subfolders"), frameSelectOriginal);
  const PathField source = AddPathField(
      input, 0, frameSelectOriginal,
      {"Label1", TranslatableText("Input File(s)"), "cbOriginalFile", "cmdLaunchOriginal", "cmdSelectSourceFile",
       "cmdSelectSourceFolder", "Label7", TranslatableText("(i.e. \"~/Pictures/Input/*.jpg\"  or \"~/Pictures/Details.bmp\")")},
      row, cbDoSubfolders);
  cbOriginalFile = source.box;
  cmdLaunchOriginal = source.launch;
  cmdSelectSourceFile = source.file;
  cmdSelectSourceFolder = source.folder;
  input->addWidget(MakeLabel("lblFileTypeOriginal", TranslatableText("Input File Format"), frameSelectOriginal), row, 0);
  cbFileTypeOriginal = MakeList("cbFileTypeOriginal", frameSelectOriginal);
  input->addWidget(cbFileTypeOriginal, row, 1, 1, 2);
  static_cast<QVBoxLayout*>(frameSelectOriginal->layout())->addLayout(input);
  layout->addWidget(frameSelectOriginal);

  // The conversion output.
  frameSelectTarget =
      MakeHeaderFrame("frameSelectTarget", TranslatableText("  Select Output File/Folder and Format to Convert to"), this);
  auto* format = new QGridLayout;
  format->setContentsMargins(6, 0, 6, 0);
  format->addWidget(MakeLabel("Label4", TranslatableText("Convert to File Format"), frameSelectTarget), 0, 0);
  cbFileTypeTarget = MakeList("cbFileTypeTarget", frameSelectTarget);
  format->addWidget(cbFileTypeTarget, 0, 1);
  cbSaveToOriginalFolder = MakeCheckBox("cbSaveToOriginalFolder", TranslatableText("Save to Input folder"), frameSelectTarget);
  format->addWidget(cbSaveToOriginalFolder, 1, 1);
  format->setColumnMinimumWidth(0, 90);
  static_cast<QVBoxLayout*>(frameSelectTarget->layout())->addLayout(format);
  // The output path line has its own frame, so the whole line can be hidden while results are
  // saved to the input folder.
  frameTargetFile = new QFrame(frameSelectTarget);
  frameTargetFile->setObjectName("frameTargetFile");
  auto* target = new QGridLayout(frameTargetFile);
  target->setContentsMargins(6, 0, 6, 0);
  const PathField output = AddPathField(
      target, 0, frameTargetFile,
      {"Label2", TranslatableText("Output File(s)"), "cbTargetFile", "cmdLaunchTarget", "cmdSelectTargetFile",
       "cmdSelectTargetFolder", "Label20", TranslatableText("(i.e. \"~/Pictures/Output/*.jpg\"  or \"~/Pictures/Details.png\")")},
      row);
  cbTargetFile = output.box;
  cmdLaunchTarget = output.launch;
  cmdSelectTargetFile = output.file;
  cmdSelectTargetFolder = output.folder;
  frameSelectTarget->layout()->addWidget(frameTargetFile);
  layout->addWidget(frameSelectTarget);

  special = new SpecialProcessPanel(this);
  // Hidden until the special action is shown by RefreshGUISpecializedProcess.
  special->hide();
  layout->addWidget(special);
  layout->addStretch(1);

  FillLists();
  {
    IgnoreGuiEvents ignore;
    // The wait time starts at -1, and the controls start in the single-file layout.
    special->txtCommandLineWaitTimeInSeconds->setText("-1");
    ShowWildcardControls(false);
    RefreshFileFolderGUISpecialized();
  }

  // Behaviour.
  connect(rbActionToDo[0], &QRadioButton::clicked, this, [this] { ActionClicked(0); });
  connect(rbActionToDo[1], &QRadioButton::clicked, this, [this] { ActionClicked(1); });
  connect(cmdImageConversionAdvancedOptions, &QPushButton::clicked, this, [this] { host_.OpenConversionOptions(); });
  connect(cbOriginalFile, &QComboBox::editTextChanged, this, [this] { OriginalFileChanged(); });
  connect(cbTargetFile, &QComboBox::editTextChanged, this, [this] { TargetFileChanged(); });
  const auto editedUnlessIgnoring = [this] {
    if (!Ignoring()) Edited();
  };
  for (QComboBox* list : {cbFileTypeOriginal, cbFileTypeTarget, special->cbFileTypeOriginalSpecialized,
                          special->cbCommandLineWindowState, special->cbCommandLineThreadPriority})
    connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
      // Clearing a list during a refill also changes its index; an empty list must not mark the
      // item as edited.
      if (!Ignoring() && list->count() > 0) Edited();
    });
  connect(cbDoSubfolders, &QCheckBox::toggled, this, editedUnlessIgnoring);
  connect(special->cbDoSubfoldersSpecialized, &QCheckBox::toggled, this, editedUnlessIgnoring);
  connect(special->cbCommandLineArguments, &QComboBox::editTextChanged, this, editedUnlessIgnoring);
  connect(special->txtCommandLineWaitTimeInSeconds, &QLineEdit::textEdited, this, editedUnlessIgnoring);
  connect(cbSaveToOriginalFolder, &QCheckBox::toggled, this, [this] { SaveToOriginalFolderClicked(); });
  connect(special->cbSaveToOriginalFolderSpecialized, &QCheckBox::toggled, this,
          [this] { SaveToOriginalFolderSpecializedClicked(); });
  connect(special->cbOriginalFileSpecialized, &QComboBox::editTextChanged, this,
          [this] { OriginalFileSpecializedChanged(); });
  connect(special->cbTargetFileSpecialized, &QComboBox::editTextChanged, this,
          [this] { TargetFileSpecializedChanged(); });
  connect(special->cbCommandLine, &QComboBox::editTextChanged, this, [this] { CommandLineChanged(); });
  // activated fires only for a choice made by the user, so SelectData and setCurrentIndex in
  // ShowRow and ApplySettings do not run SpecialProcessChosen.
  connect(special->cbSpecialProcesses, &QComboBox::activated, this, [this] { SpecialProcessChosen(); });
  // Every parameter edit is previewed (which records it in sSP_Details) and marks the item.
  connect(special->frameSpecialProcessParameters, &SpecialParameters::edited, this, [this](EditSource source) {
    if (Ignoring()) return;
    host_.UpdatePreview(source);
    Edited();
  });

  connect(cmdSelectSourceFile, &QPushButton::clicked, this, [this] {
    // The dialog is filtered by the chosen input format only for conversion method 1; otherwise
    // the format is unset, which gives an empty filter.
    const int32_t format = lConversionMethod_ == 1 ? SelectedData(cbFileTypeOriginal) : UNSET_FILE_TYPE;
    PickFileInto(cbOriginalFile, TranslatableText("Select Input"), format, 0, true);
  });
  connect(cmdSelectTargetFile, &QPushButton::clicked, this, [this] {
    const int32_t format = lConversionMethod_ == 1 ? SelectedData(cbFileTypeTarget) : UNSET_FILE_TYPE;
    PickFileInto(cbTargetFile, TranslatableText("Select Output"), format, 1, true);
  });
  connect(special->cmdSelectSourceFileSpecialized, &QPushButton::clicked, this, [this] {
    PickFileInto(special->cbOriginalFileSpecialized, TranslatableText("Select Input"),
                 SelectedData(special->cbFileTypeOriginalSpecialized), 0, false);
  });
  connect(special->cmdSelectTargetFileSpecialized, &QPushButton::clicked, this, [this] {
    PickFileInto(special->cbTargetFileSpecialized, TranslatableText("Select Output"),
                 SelectedData(special->cbFileTypeOriginalSpecialized), 1, false);
  });
  connect(special->cmdCommandLineSelectApplication, &QPushButton::clicked, this, [this] {
    const std::string start = NearestExistingPath(BoxText(special->cbCommandLine));
    // The filter is in "description|pattern" pairs. The dialog starts in the folder of the nearest
    // existing part of the current text, and false asks for an open dialog, not a save dialog.
    const std::string path = host_.Pickers().PickFile(
        window(), Translate("Select Program To Launch"),
        "Applications (*.EXE)|*.EXE|Batch Files (*.BAT)|*.BAT|All Files (*.*)|*.*", GetFolderPart(start), false);
    if (!path.empty()) SetBoxText(special->cbCommandLine, path);
  });
  connect(cmdSelectSourceFolder, &QPushButton::clicked, this, [this] {
    // The folder picker for the input acts only for conversion method 1.
    if (lConversionMethod_ == 1) PickFolderInto(cbOriginalFile, SelectedData(cbFileTypeOriginal));
  });
  connect(cmdSelectTargetFolder, &QPushButton::clicked, this,
          [this] { PickFolderInto(cbTargetFile, SelectedData(cbFileTypeTarget)); });
  connect(special->cmdSelectSourceFolderSpecialized, &QPushButton::clicked, this, [this] {
    PickFolderInto(special->cbOriginalFileSpecialized, SelectedData(special->cbFileTypeOriginalSpecialized));
  });
  connect(special->cmdSelectTargetFolderSpecialized, &QPushButton::clicked, this, [this] {
    PickFolderInto(special->cbTargetFileSpecialized, SelectedData(special->cbFileTypeOriginalSpecialized));
  });
  connect(cmdLaunchOriginal, &QPushButton::clicked, this, [this] { Launch(cbOriginalFile); });
  connect(cmdLaunchTarget, &QPushButton::clicked, this, [this] { Launch(cbTargetFile); });
  connect(special->cmdLaunchOriginalSpecialized, &QPushButton::clicked, this,
          [this] { Launch(special->cbOriginalFileSpecialized); });
  connect(special->cmdLaunchTargetSpecialized, &QPushButton::clicked, this,
          [this] { Launch(special->cbTargetFileSpecialized); });
  connect(special->cmdLaunchCommandLine, &QPushButton::clicked, this, [this] { LaunchProgram(); });
}

// Every handler returns early while this process-wide flag is set, so controls filled from code do
// not mark the item as edited.
bool ItemComposer::Ignoring() const { return Process().bIgnoreGuiEvents; }

// Returns true only when a quote was found and replaced. Setting the text raises the box's change
// signal again, so callers stop and let that second pass do the work.
bool ItemComposer::RemoveQuotes(QComboBox* box) {
  const std::string text = BoxText(box);
  if (text.find('"') == std::string::npos) return false;
  SetBoxText(box, StripQuotes(text));
  return true;
}

// The extension is lower-cased before lookup, so "photo.JPG" looks up "jpg". A path with no
// extension, or one that is not in the map, leaves the list unchanged and returns false. A match
// changes the list's index, which marks the item as edited unless events are being ignored.
bool ItemComposer::SelectByExtension(QComboBox* list, const FormatListContents& formats, const std::string& text) {
  const std::string extension = ToLowerAscii(GetExtension(text));
  if (extension.empty()) return false;
  const auto found = formats.positionOfExtension.find(extension);
  if (found == formats.positionOfExtension.end()) return false;
  list->setCurrentIndex(found->second);
  return true;
}

void ItemComposer::ShowWildcardControls(bool wildcard) {
  if (wildcard) {
    cbSaveToOriginalFolder->show();
    cbDoSubfolders->show();
    cmdSelectTargetFile->hide();
  } else {
    cbSaveToOriginalFolder->hide();
    cbSaveToOriginalFolder->setChecked(false);
    cbDoSubfolders->hide();
    cmdSelectTargetFile->show();
  }
}

void ItemComposer::OriginalFileChanged() {
  if (Ignoring()) return;
  const std::string text = BoxText(cbOriginalFile);
  // The layout and format follow the raw text first; the early return further down only skips
  // marking the item edited and suggesting an output.
  ShowWildcardControls(Wildcard(text));
  if (SelectByExtension(cbFileTypeOriginal, clnFormatTypes_, text)) {
    if (host_.AutoLoadImages()) host_.LoadImageViewer(0, false);
  } else {
    host_.ClearFrame(0);
  }
  // Setting the text without its quotes runs this change again with the clean text.
  if (RemoveQuotes(cbOriginalFile)) return;
  Edited();
  // Setting the output text runs TargetFileChanged in turn, which matches the output format to the
  // suggested extension.
  if (auto suggestion = SuggestOutput(text, SelectedData(cbFileTypeTarget))) SetBoxText(cbTargetFile, *suggestion);
}

void ItemComposer::TargetFileChanged() {
  if (Ignoring()) return;
  Edited();
  const std::string text = BoxText(cbTargetFile);
  if (SelectByExtension(cbFileTypeTarget, clnFormatTypesTarget_, text)) {
    if (host_.AutoLoadImages()) host_.LoadImageViewer(1, false);
  } else {
    host_.ClearFrame(1);
  }
  // The result is not needed here: if quotes were removed, the change runs again with the clean
  // text and repeats the steps above.
  RemoveQuotes(cbTargetFile);
}

void ItemComposer::OriginalFileSpecializedChanged() {
  if (Ignoring()) return;
  // The wildcard controls follow the new text before the format is matched.
  RefreshFileFolderGUISpecialized();
  const std::string text = BoxText(special->cbOriginalFileSpecialized);
  if (SelectByExtension(special->cbFileTypeOriginalSpecialized, clnFormatTypesSpecialProcess_, text)) {
    if (host_.AutoLoadImages()) host_.LoadImageViewer(0, false);
  } else {
    host_.ClearFrame(0);
  }
  if (RemoveQuotes(special->cbOriginalFileSpecialized)) return;
  Edited();
}

void ItemComposer::TargetFileSpecializedChanged() {
  if (Ignoring()) return;
  // Quotes are removed first here, so a quoted text does nothing else until it comes back
  // unquoted.
  if (RemoveQuotes(special->cbTargetFileSpecialized)) return;
  const std::string text = BoxText(special->cbTargetFileSpecialized);
  if (SelectByExtension(special->cbFileTypeOriginalSpecialized, clnFormatTypesSpecialProcess_, text)) {
    if (host_.AutoLoadImages()) host_.LoadImageViewer(1, false);
  } else {
    host_.ClearFrame(0);
  }
  Edited();
}

void ItemComposer::CommandLineChanged() {
  if (Ignoring()) return;
  if (RemoveQuotes(special->cbCommandLine)) return;
  Edited();
}

void ItemComposer::SaveToOriginalFolderClicked() {
  if (Ignoring()) return;
  Edited();
  // Checked means results go to the input folder, so the output path line is hidden.
  frameTargetFile->setVisible(!cbSaveToOriginalFolder->isChecked());
}

void ItemComposer::SaveToOriginalFolderSpecializedClicked() {
  if (Ignoring()) return;
  Edited();
  const bool show = !special->cbSaveToOriginalFolderSpecialized->isChecked();
  // Every direct child of the output frame except the check box itself follows the check box.
  for (QWidget* child : special->frameTargetFileSpecialized->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != special->cbSaveToOriginalFolderSpecialized) child->setVisible(show);
  // The buttons of the output share a row with the check box.
  special->cmdSelectTargetFileSpecialized->setVisible(show && !Wildcard(BoxText(special->cbOriginalFileSpecialized)));
  special->cmdSelectTargetFolderSpecialized->setVisible(show);
}

void ItemComposer::RefreshFileFolderGUISpecialized() {
  // The folder buttons always show. Save to input folder shows only for a wildcard input; a single
  // input also unchecks it and shows the output file button instead.
  special->cmdSelectSourceFolderSpecialized->show();
  special->cmdSelectTargetFolderSpecialized->show();
  special->cbSaveToOriginalFolderSpecialized->hide();
  if (Wildcard(BoxText(special->cbOriginalFileSpecialized))) {
    special->cbSaveToOriginalFolderSpecialized->show();
    special->cbDoSubfoldersSpecialized->show();
    special->cmdSelectTargetFileSpecialized->hide();
  } else {
    special->cbSaveToOriginalFolderSpecialized->setChecked(false);
    special->cbDoSubfoldersSpecialized->hide();
    special->cmdSelectTargetFileSpecialized->show();
  }
}

void ItemComposer::SetAction(const std::string& action) {
  IgnoreGuiEvents ignore;
  // Special only when the text has 'S' and no 'C': "S" is special, while "CS" and "" are
  // conversion. Conversion method 4 goes with special and 1 with conversion.
  const bool specialAction = action.find('C') == std::string::npos && action.find('S') != std::string::npos;
  sActionToDo_ = specialAction ? "S" : "C";
  lConversionMethod_ = specialAction ? 4 : 1;
  rbActionToDo[specialAction ? 1 : 0]->setChecked(true);
}

void ItemComposer::ActionClicked(int index) {
  // The action and method are updated even while events are ignored; only the refresh and the edit
  // marking are skipped.
  sActionToDo_ = index == 1 ? "S" : "C";
  lConversionMethod_ = index == 1 ? 4 : 1;
  if (Ignoring()) return;
  // Leaving special processing keeps the panel's last values in sSP_Details.
  if (index == 0) {
    const std::string options = sImageConversionOptions;
    const std::string action = sActionToDo_;
    // ComposeItem reads the special panel only when the action is "S", so the action is switched
    // for that one call. The action and the options are then restored because composing may change
    // the options.
    sActionToDo_ = "S";
    ComposeItem();
    sActionToDo_ = action;
    sImageConversionOptions = options;
  }
  RefreshGUIOptions();
  if (host_.AutoLoadImages()) host_.LoadImageViewer(0, false);
  Edited();
}

void ItemComposer::RefreshGUIOptions() {
  IgnoreGuiEvents ignore;
  // Any 'C' shows the conversion frames. 'S' without 'C' shows the special panel, and a text with
  // neither changes nothing.
  if (sActionToDo_.find('C') != std::string::npos) {
    special->hide();
    frameSelectOriginal->show();
    frameSelectTarget->show();
    rbActionToDo[0]->setChecked(true);
    host_.ViewerFollowsAction(SP_NOT_LISTED);
  } else if (sActionToDo_.find('S') != std::string::npos) {
    RefreshGUISpecializedProcess();
  }
}

void ItemComposer::RefreshGUISpecializedProcess() {
  // With nothing chosen, the id is SP_NOT_LISTED.
  const int32_t id = SelectedData(special->cbSpecialProcesses, SP_NOT_LISTED);
  // Both frames are hidden first, so exactly one of them ends up shown: the command-line frame for
  // launching a program, the file selection for every other process.
  special->frameCommandLine->hide();
  special->frameSelectFilesForSpecialProcessing->hide();
  // The description, tabs and parameters of the process; showing it also loads the conversion
  // options stored with it.
  SpecialParameters* parameters = special->frameSpecialProcessParameters;
  parameters->ShowProcess(id, sSP_Details, sImageConversionOptions);
  special->lblSpecialProcessDescription->setText(Q(parameters->panel().contents().description));
  parameters->setVisible(id != SP_LAUNCH_PROGRAM);
  if (id != SP_LAUNCH_PROGRAM) special->frameSelectFilesForSpecialProcessing->show();
  else special->frameCommandLine->show();
  frameSelectOriginal->hide();
  frameSelectTarget->hide();
  rbActionToDo[1]->setChecked(true);
  special->show();
  host_.ViewerFollowsAction(id);
}

void ItemComposer::SpecialProcessChosen() {
  if (Ignoring()) return;
  // When nothing is selected the lookup gives 0, which is compared with SP_NOT_LISTED like any
  // chosen id.
  if (SelectedData(special->cbSpecialProcesses, 0) == SP_NOT_LISTED) {
    {
      IgnoreGuiEvents ignore;
      // The "not listed" entry never stays selected. Resetting it while events are ignored avoids
      // marking the item as edited.
      special->cbSpecialProcesses->setCurrentIndex(0);
    }
    const std::string title = Translate("Special Request");
    Prompter& prompter = CurrentPrompter();
    if (prompter.OkCancel(title, Translate("You can request that Tarnwell add a special processing feature.  Continue?")) !=
        PromptAnswer::kOk)
      return;
    const std::string text =
        Translate("Please give us a detailed description of what it is you want to have done to the files.") +
        "\n\n EMail to: " + kSalesAddress + "\n\n" +
        Translate("Clicking OK will open the EMail software automatically for you.");
    // After a first confirmation, a second OK opens a mail link in the default mail program;
    // Cancel at either step just returns.
    if (prompter.OkCancel(title, text) == PromptAnswer::kOk)
      OpenWithDefaultApplication(std::string("mailto:") + kSalesAddress);
    return;
  }
  RefreshGUIOptions();
  host_.SpecialProcessChosen();
  Edited();
}

SpecialPanelValues ItemComposer::PanelValues() const {
  SpecialPanelValues values;
  values.process = SelectedData(special->cbSpecialProcesses, SP_NOT_LISTED);
  values.inputFormat = SelectedData(special->cbFileTypeOriginalSpecialized);
  values.inputText = BoxText(special->cbOriginalFileSpecialized);
  values.outputText = BoxText(special->cbTargetFileSpecialized);
  values.doSubfolders = special->cbDoSubfoldersSpecialized->isChecked();
  values.saveToInputFolder = special->cbSaveToOriginalFolderSpecialized->isChecked();
  // Options with too few fields are replaced by the default prefix, so the panel always gets the
  // full set of conversion-option fields.
  values.conversionOptions = HasConversionOptionsPrefix(sImageConversionOptions)
                                 ? sImageConversionOptions
                                 : std::string(kDefaultConversionOptionsPrefix);
  values.program = BoxText(special->cbCommandLine);
  values.arguments = BoxText(special->cbCommandLineArguments);
  // Priority and window state fall back to normal when nothing is selected. The wait time is
  // passed on as raw text.
  values.priorityClass = SelectedData(special->cbCommandLineThreadPriority, kPriorityNormal);
  values.windowState = SelectedData(special->cbCommandLineWindowState, kWindowNormal);
  values.waitSeconds = special->txtCommandLineWaitTimeInSeconds->text().toStdString();
  const SpecialParameters* parameters = special->frameSpecialProcessParameters;
  if (parameters->panel().contents().process == values.process) {
    // The shown panel belongs to the chosen process, so its live controls supply the values.
    parameters->FillValues(values);
  } else {
    // A process chosen without being shown (a window mode, a restored setting): its stored
    // values stand for the controls, so an item never takes another process's values.
    ParameterPanel stored;
    std::string options = values.conversionOptions;
    stored.ShowProcess(values.process, sSP_Details, options);
    stored.FillValues(values);
  }
  return values;
}

QComboBox* ItemComposer::ViewBox(int view) const {
  // Only a pure special action ("S" without "C") uses the special boxes. View 0 is the input, and
  // any other view number gives the output.
  const bool specialAction = sActionToDo_.find('S') != std::string::npos && sActionToDo_.find('C') == std::string::npos;
  if (view == 0) return specialAction ? special->cbOriginalFileSpecialized : cbOriginalFile;
  return specialAction ? special->cbTargetFileSpecialized : cbTargetFile;
}

clsConversionOptions ItemComposer::ComposeItem() {
  // Conversion whenever the action lacks 'S' or contains 'C', the same test as ViewBox.
  if (sActionToDo_.find('S') == std::string::npos || sActionToDo_.find('C') != std::string::npos) {
    ConversionControls controls;
    controls.cbOriginalFile = BoxText(cbOriginalFile);
    controls.cbTargetFile = BoxText(cbTargetFile);
    controls.lOriginalFileType = SelectedData(cbFileTypeOriginal);
    controls.lTargetFileType = SelectedData(cbFileTypeTarget);
    controls.cbDoSubfolders = cbDoSubfolders->isChecked();
    controls.cbSaveToOriginalFolder = cbSaveToOriginalFolder->isChecked();
    controls.sImageConversionOptions = sImageConversionOptions;
    controls.lConversionMethod = lConversionMethod_;
    clsConversionOptions item = ComposeConversionItem(controls);
    // Composing may rewrite the output path. It is written back while events are ignored, so
    // TargetFileChanged does not mark the item or change the format again.
    if (controls.cbTargetFile != BoxText(cbTargetFile)) {
      IgnoreGuiEvents ignore;
      SetBoxText(cbTargetFile, controls.cbTargetFile);
    }
    return item;
  }
  SpecialPanelValues values = PanelValues();
  clsConversionOptions item;
  GetSpecialItemFromPanel(values, sSP_Details, item);
  // The same write-back for the special output path.
  if (values.outputText != BoxText(special->cbTargetFileSpecialized)) {
    IgnoreGuiEvents ignore;
    SetBoxText(special->cbTargetFileSpecialized, values.outputText);
  }
  return item;
}

void ItemComposer::ShowRow(const Grid& grid, int row) {
  // Everything here runs while events are ignored, so loading a job row never marks it as edited.
  // A row whose action has neither 'C' nor 'S' only refreshes the layout.
  IgnoreGuiEvents ignore;
  const std::string& action = grid.Cell(row, todo::kAction);
  if (action.find('C') != std::string::npos) {
    const ConversionControls controls = ConversionControlsFromRow(grid, row);
    SetAction("C");
    sImageConversionOptions = controls.sImageConversionOptions;
    SetBoxText(cbOriginalFile, controls.cbOriginalFile);
    SelectData(cbFileTypeOriginal, controls.lOriginalFileType);
    SetBoxText(cbTargetFile, controls.cbTargetFile);
    SelectData(cbFileTypeTarget, controls.lTargetFileType);
    ShowWildcardControls(Wildcard(controls.cbOriginalFile));
    cbDoSubfolders->setChecked(controls.cbDoSubfolders);
    cbSaveToOriginalFolder->setChecked(controls.cbSaveToOriginalFolder);
    // The output line follows the row's Save to input folder flag directly, since
    // SaveToOriginalFolderClicked is skipped while events are ignored.
    frameTargetFile->setVisible(!controls.cbSaveToOriginalFolder);
    lConversionMethod_ = 1;
  } else if (action.find('S') != std::string::npos) {
    const SpecialRowContents contents = SpecialRowContentsFromRow(grid, row);
    SetAction("S");
    // Only ids 2 to 29 and 31 to 60 store their parameters in sSP_Details; a row with process 30
    // or 61, for example, leaves it unchanged.
    if ((contents.process >= 2 && contents.process <= 29) || (contents.process >= 31 && contents.process <= 60))
      sSP_Details.Set(contents.process, contents.parameters);
    SelectData(special->cbSpecialProcesses, contents.process);
    if (contents.process == SP_LAUNCH_PROGRAM) {
      // For a program launch, the row's input holds the program, its output holds the arguments,
      // and its parameters hold the priority, window state and wait time.
      SetBoxText(special->cbCommandLine, contents.input);
      SetBoxText(special->cbCommandLineArguments, contents.output);
      const LaunchParameters launch = ParseLaunchParameters(contents.parameters);
      SelectData(special->cbCommandLineThreadPriority, launch.priorityClass);
      SelectData(special->cbCommandLineWindowState, launch.windowState);
      special->txtCommandLineWaitTimeInSeconds->setText(QString::number(launch.waitSeconds));
    } else {
      SetBoxText(special->cbOriginalFileSpecialized, contents.input);
      SetBoxText(special->cbTargetFileSpecialized, contents.output);
      SelectData(special->cbFileTypeOriginalSpecialized, contents.inputFormat);
      // The refresh comes before the check boxes, because it unchecks Save to input folder for a
      // single input. The row's own value is set afterwards.
      RefreshFileFolderGUISpecialized();
      special->cbDoSubfoldersSpecialized->setChecked(contents.doSubfolders);
      special->cbSaveToOriginalFolderSpecialized->setChecked(contents.saveToInputFolder);
    }
  }
  // Shows the frames for the loaded action and, for special rows, the chosen process.
  RefreshGUIOptions();
}

void ItemComposer::FillHistories(const HistoryLists& lists, const std::string& action) {
  IgnoreGuiEvents ignore;
  // An empty action fills all six boxes. An action with only 'C' fills the two conversion boxes,
  // and one with only 'S' fills the four special boxes.
  const bool conversion = action.empty() || action.find('C') != std::string::npos;
  const bool specialLists = action.empty() || action.find('S') != std::string::npos;
  const auto fill = [&](QComboBox* box, HistoryId id) {
    const bool specialBox = id != HistoryId::mruSource && id != HistoryId::mruTarget;
    if (specialBox ? !specialLists : !conversion) return;
    const MruComboContents contents = ComboFromMRU(lists[id]);
    FillHistory(box, contents.items, contents.selected);
  };
  fill(cbOriginalFile, HistoryId::mruSource);
  fill(cbTargetFile, HistoryId::mruTarget);
  fill(special->cbOriginalFileSpecialized, HistoryId::mruSourceSpecialized);
  fill(special->cbTargetFileSpecialized, HistoryId::mruTargetSpecialized);
  fill(special->cbCommandLine, HistoryId::mruCommandLine);
  fill(special->cbCommandLineArguments, HistoryId::mruCommandLineArguments);
  // The Save to input folder state is read before the wildcard layout is applied, and it is
  // checked again only when the filled input is a wildcard.
  const bool saving = cbSaveToOriginalFolder->isChecked();
  ShowWildcardControls(Wildcard(BoxText(cbOriginalFile)));
  if (saving && Wildcard(BoxText(cbOriginalFile))) cbSaveToOriginalFolder->setChecked(true);
  RefreshFileFolderGUISpecialized();
}

void ItemComposer::FillLists() {
  IgnoreGuiEvents ignore;
  QComboBox* const lists[] = {cbFileTypeOriginal, cbFileTypeTarget, special->cbFileTypeOriginalSpecialized,
                              special->cbSpecialProcesses, special->cbCommandLineWindowState,
                              special->cbCommandLineThreadPriority};
  // A refill keeps each list's choice.
  std::vector<std::optional<int32_t>> chosen;
  for (QComboBox* list : lists)
    chosen.push_back(list->currentIndex() >= 0 ? std::optional<int32_t>(SelectedData(list)) : std::nullopt);
  clnFormatTypes_ = BuildFormatList(FormatList::kInput);
  clnFormatTypesTarget_ = BuildFormatList(FormatList::kOutput);
  clnFormatTypesSpecialProcess_ = BuildFormatList(FormatList::kSpecialProcess);
  FillCombo(cbFileTypeOriginal, clnFormatTypes_);
  FillCombo(cbFileTypeTarget, clnFormatTypesTarget_);
  FillCombo(special->cbFileTypeOriginalSpecialized, clnFormatTypesSpecialProcess_);
  ChoiceList list;
  FillInSpecialProcessesComboBox(list);
  FillCombo(special->cbSpecialProcesses, list);
  FillInCommandLineWindowStateComboBox(list);
  FillCombo(special->cbCommandLineWindowState, list);
  FillInCommandLineThreadPriorityComboBox(list);
  FillCombo(special->cbCommandLineThreadPriority, list);
  for (size_t i = 0; i < chosen.size(); ++i)
    if (chosen[i]) SelectData(lists[i], *chosen[i]);
  // The chosen process's description, tabs, captions and choices in the new language.
  if (sActionToDo_ == "S") RefreshGUISpecializedProcess();
}

// The current texts of the six history boxes, in the same order that FillHistories fills them.
HistoryLists::ItemTexts ItemComposer::HistoryTexts() const {
  HistoryLists::ItemTexts texts;
  texts.cbOriginalFile = BoxText(cbOriginalFile);
  texts.cbTargetFile = BoxText(cbTargetFile);
  texts.cbOriginalFileSpecialized = BoxText(special->cbOriginalFileSpecialized);
  texts.cbTargetFileSpecialized = BoxText(special->cbTargetFileSpecialized);
  texts.cbCommandLine = BoxText(special->cbCommandLine);
  texts.cbCommandLineArguments = BoxText(special->cbCommandLineArguments);
  return texts;
}

void ItemComposer::ApplySettings(const MainWindowSettings& settings) {
  IgnoreGuiEvents ignore;
  // The action comes first. The process indexes, sSP_Details and the options follow, and all of
  // them come before RefreshGUIOptions, so the shown process loads its stored values. List choices
  // are restored by position.
  SetAction(settings.sActionToDO);
  special->cbSpecialProcesses->setCurrentIndex(settings.cbSpecialProcessesListIndex);
  special->cbCommandLineWindowState->setCurrentIndex(settings.cbCommandLineWindowStateListIndex);
  special->cbCommandLineThreadPriority->setCurrentIndex(settings.cbCommandLineThreadPriorityListIndex);
  special->txtCommandLineWaitTimeInSeconds->setText(QString::fromStdString(settings.txtCommandLineWaitTimeInSeconds));
  sSP_Details.AssignSettings(settings.sSP_Details);
  // Without stored options a conversion gets the default options text.
  sImageConversionOptions = settings.sImageConversionOptions.empty() ? std::string(kDefaultConversionOptionsPrefix)
                                                                      : settings.sImageConversionOptions;
  RefreshGUIOptions();
  cbFileTypeTarget->setCurrentIndex(settings.cbFileTypeTargetListIndex);
  cbFileTypeOriginal->setCurrentIndex(settings.cbFileTypeOriginalListIndex);
  cbDoSubfolders->setChecked(settings.cbDoSubfolders != 0);
  special->cbDoSubfoldersSpecialized->setChecked(settings.cbDoSubfoldersSpecialized != 0);
  special->cbFileTypeOriginalSpecialized->setCurrentIndex(settings.cbFileTypeOriginalSpecializedListIndex);
}

void ItemComposer::StoreSettings(MainWindowSettings& settings) const {
  settings.sActionToDO = sActionToDo_;
  settings.lConversionMethod = lConversionMethod_;
  settings.cbSpecialProcessesListIndex = special->cbSpecialProcesses->currentIndex();
  settings.cbCommandLineWindowStateListIndex = special->cbCommandLineWindowState->currentIndex();
  settings.cbCommandLineThreadPriorityListIndex = special->cbCommandLineThreadPriority->currentIndex();
  settings.txtCommandLineWaitTimeInSeconds = special->txtCommandLineWaitTimeInSeconds->text().toStdString();
  // An empty wait time is stored as "0".
  if (settings.txtCommandLineWaitTimeInSeconds.empty()) settings.txtCommandLineWaitTimeInSeconds = "0";
  settings.sSP_Details = sSP_Details.SettingsEntries();
  settings.sImageConversionOptions = sImageConversionOptions;
  settings.cbFileTypeTargetListIndex = cbFileTypeTarget->currentIndex();
  settings.cbFileTypeOriginalListIndex = cbFileTypeOriginal->currentIndex();
  settings.cbDoSubfolders = cbDoSubfolders->isChecked() ? 1 : 0;
  settings.cbDoSubfoldersSpecialized = special->cbDoSubfoldersSpecialized->isChecked() ? 1 : 0;
  settings.cbFileTypeOriginalSpecializedListIndex = special->cbFileTypeOriginalSpecialized->currentIndex();
}

void ItemComposer::FocusInput(bool selectAll) {
  // Only an action of exactly "S" focuses the special box.
  QComboBox* box = sActionToDo_ == "S" ? special->cbOriginalFileSpecialized : cbOriginalFile;
  box->setFocus();
  // Select-all applies only to an editable box.
  if (selectAll && box->lineEdit()) box->lineEdit()->selectAll();
}

void ItemComposer::FocusOutput(bool selectAll) {
  QComboBox* box = sActionToDo_ == "S" ? special->cbTargetFileSpecialized : cbTargetFile;
  box->setFocus();
  if (selectAll && box->lineEdit()) box->lineEdit()->selectAll();
}

void ItemComposer::SetOutputText(const std::string& text) {
  // Setting the text runs that box's change handler, unless events are being ignored.
  SetBoxText(sActionToDo_ == "S" ? special->cbTargetFileSpecialized : cbTargetFile, text);
}

void ItemComposer::PickFileInto(QComboBox* box, const char* title, int32_t formatForFilter, int view, bool loadView) {
  const std::string translatedTitle = Translate(title);
  const std::string start = NearestExistingPath(BoxText(box));
  // A save dialog is used when the translated title contains the translated word "save", in any
  // case.
  const bool save = ContainsNoCase(translatedTitle, Translate("save"));
  const std::string filter = formatForFilter == UNSET_FILE_TYPE ? std::string() : GetFileFilterForFormat(formatForFilter);
  const std::string path = host_.Pickers().PickFile(window(), translatedTitle, filter, GetFolderPart(start), save);
  // An empty path means the dialog was cancelled, and the box stays as it was.
  if (path.empty()) return;
  // The chosen path is used whether or not images load automatically.
  SetBoxText(box, path);
  // true is passed to the viewer load, and this load happens only when automatic loading is on.
  if (loadView && host_.AutoLoadImages()) host_.LoadImageViewer(view, true);
}

void ItemComposer::PickFolderInto(QComboBox* box, int32_t format) {
  const std::string folder = host_.Pickers().PickFolder(window(), PickFolderStart(BoxText(box)));
  // A cancelled folder dialog leaves the box as it was. Otherwise the box gets FolderChoiceText
  // built from the folder and the format.
  if (!folder.empty()) SetBoxText(box, FolderChoiceText(folder, format));
}

void ItemComposer::Launch(QComboBox* box) {
  const LaunchDecision decision = DecideLaunch(BoxText(box));
  // A missing file or folder gets a message that names the path; anything else opens in its
  // default application.
  if (decision.kind == LaunchDecision::Kind::kMissing) {
    CurrentPrompter().Information(Translate("Error"), Translate("File/Folder does not exist:") + "\n\n" + decision.path);
    return;
  }
  OpenWithDefaultApplication(decision.path);
}

void ItemComposer::LaunchProgram() {
  // Folder variables are expanded in the program path only. The arguments are split into words as
  // typed.
  const std::string program = ExpandFolderVariables(BoxText(special->cbCommandLine));
  if (program.empty() || !FileExists(program)) {
    CurrentPrompter().Information(Translate("Error"), Translate("File does not exist:") + "\n\n" + program);
    return;
  }
  // The program is started detached; the priority, window state and wait time from the panel are
  // not used here.
  StartDetached(program, SplitShellWords(BoxText(special->cbCommandLineArguments)));
}

}  // namespace braxel::ui
