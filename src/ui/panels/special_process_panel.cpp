// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the special-process area.
#include "platform/text.h"
#include "ui/panels/special_process_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>

#include "ui/common/translate_form.h"
#include "ui/main/widgets.h"

namespace braxel::ui {

// The constructor only builds and lays out controls and connects nothing. Top to bottom, a
// zero-margin vertical layout holds the process chooser, the description, the parameter controls,
// the file fields and the launch fields, then a stretch. The parameter frame and the launch frame
// start hidden, while the file frame starts shown.
SpecialProcessPanel::SpecialProcessPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("frameSpecializedAction");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  // The chooser gets its own horizontal row, and the list is added with stretch 1 so that it fills
  // the row's whole width.
  auto* chooser = new QHBoxLayout;
  cbSpecialProcesses = MakeList("cbSpecialProcesses", this);
  cbSpecialProcesses->setMaxVisibleItems(20);
  chooser->addWidget(cbSpecialProcesses, 1);
  layout->addLayout(chooser);
  lblSpecialProcessDescription = new QLabel(this);
  lblSpecialProcessDescription->setObjectName("lblSpecialProcessDescription");
  // With word wrap on, a long description grows the label's height instead of widening the panel.
  lblSpecialProcessDescription->setWordWrap(true);
  layout->addWidget(lblSpecialProcessDescription);

  frameSpecialProcessParameters = new SpecialParameters(this);
  // The frame is hidden at first, so the panel shows no parameter controls until something calls
  // show on it.
  frameSpecialProcessParameters->hide();
  layout->addWidget(frameSpecialProcessParameters);

  // The file fields of an image process.
  frameSelectFilesForSpecialProcessing =
      MakeHeaderFrame("frameSelectFilesForSpecialProcessing", TranslatableText("  Select File(s)/Folder(s) To Process"), this);
  auto* files = new QGridLayout;
  files->setContentsMargins(6, 0, 6, 0);
  // `row` starts at 0. It is handed to AddPathField and then used as the grid row for the
  // input-format label and list.
  int row = 0;
  cbDoSubfoldersSpecialized =
      MakeCheckBox("cbDoSubfoldersSpecialized", TranslatableText("Do Subfolders"), frameSelectFilesForSpecialProcessing);
  // AddPathField builds the labelled path row from the names in the brace list: label name, label
  // text, combo box, launch button, file button and folder button. It returns those widgets in a
  // PathField, and they are copied into the public members below. The Do Subfolders check box is
  // passed in so that it is laid out with this field.
  const PathField source = AddPathField(files, 0, frameSelectFilesForSpecialProcessing,
                                        {"Label8", TranslatableText("Input File(s)"), "cbOriginalFileSpecialized",
                                         "cmdLaunchOriginalSpecialized", "cmdSelectSourceFileSpecialized",
                                         "cmdSelectSourceFolderSpecialized"},
                                        row, cbDoSubfoldersSpecialized);
  cbOriginalFileSpecialized = source.box;
  cmdLaunchOriginalSpecialized = source.launch;
  cmdSelectSourceFileSpecialized = source.file;
  cmdSelectSourceFolderSpecialized = source.folder;
  files->addWidget(MakeLabel("lblFileTypeOriginalSpecialized", TranslatableText("Input File Format"),
                             frameSelectFilesForSpecialProcessing),
                   row, 0);
  cbFileTypeOriginalSpecialized = MakeList("cbFileTypeOriginalSpecialized", frameSelectFilesForSpecialProcessing);
  // The format list starts at column 1 and spans one row and two columns, which puts it under the
  // path box and its buttons.
  files->addWidget(cbFileTypeOriginalSpecialized, row, 1, 1, 2);
  // addLayout exists only on box layouts, not on QLayout, hence the cast. The cast relies on
  // MakeHeaderFrame having given the frame a QVBoxLayout, and static_cast does not check that.
  static_cast<QVBoxLayout*>(frameSelectFilesForSpecialProcessing->layout())->addLayout(files);

  // The output fields sit in their own child frame, so the whole output block can be shown or
  // hidden apart from the input grid above it.
  frameTargetFileSpecialized = new QFrame(frameSelectFilesForSpecialProcessing);
  frameTargetFileSpecialized->setObjectName("frameTargetFileSpecialized");
  auto* target = new QGridLayout(frameTargetFileSpecialized);
  target->setContentsMargins(6, 0, 6, 0);
  cbSaveToOriginalFolderSpecialized = MakeCheckBox("cbSaveToOriginalFolderSpecialized",
                                                   TranslatableText("Save to Input folder"), frameTargetFileSpecialized);
  // This call builds the same kind of path row as the input field, but in the output frame's own
  // grid. The Save to Input folder check box takes the place that Do Subfolders has in the input
  // row.
  const PathField output = AddPathField(target, 0, frameTargetFileSpecialized,
                                        {"Label11", TranslatableText("Output File(s)"), "cbTargetFileSpecialized",
                                         "cmdLaunchTargetSpecialized", "cmdSelectTargetFileSpecialized",
                                         "cmdSelectTargetFolderSpecialized"},
                                        row, cbSaveToOriginalFolderSpecialized);
  cbTargetFileSpecialized = output.box;
  cmdLaunchTargetSpecialized = output.launch;
  cmdSelectTargetFileSpecialized = output.file;
  cmdSelectTargetFolderSpecialized = output.folder;
  // The output frame is appended to the header frame's layout after the input grid, so it appears
  // below the input fields.
  frameSelectFilesForSpecialProcessing->layout()->addWidget(frameTargetFileSpecialized);
  layout->addWidget(frameSelectFilesForSpecialProcessing);

  // The launch fields of a program launch.
  frameCommandLine = MakeHeaderFrame("frameCommandLine", TranslatableText("  Select Application to run"), this);
  auto* launch = new QGridLayout;
  launch->setContentsMargins(6, 0, 6, 0);
  launch->addWidget(MakeLabel("Label14", TranslatableText("Application Name"), frameCommandLine), 0, 0);
  cbCommandLine = MakeFileBox("cbCommandLine", frameCommandLine);
  launch->addWidget(cbCommandLine, 0, 1);
  auto* programButtons = new QHBoxLayout;
  cmdCommandLineSelectApplication =
      MakeButton("cmdCommandLineSelectApplication", TranslatableText("   File.."), ButtonKind::kFile, frameCommandLine);
  cmdLaunchCommandLine = MakeButton("cmdLaunchCommandLine", TranslatableText(""), ButtonKind::kLaunch, frameCommandLine);
  programButtons->addWidget(cmdCommandLineSelectApplication);
  programButtons->addWidget(cmdLaunchCommandLine);
  launch->addLayout(programButtons, 0, 2);
  // A disabled label is drawn greyed out, so this example reads as a hint rather than as a value.
  auto* example = new QLabel(Tr(TranslatableText("(i.e. \"/usr/bin/convert-pictures.sh\")")), frameCommandLine);
  example->setObjectName("Label15");
  example->setEnabled(false);
  launch->addWidget(example, 1, 1, 1, 2);
  launch->addWidget(MakeLabel("Label5", TranslatableText("Command Line Arguments"), frameCommandLine), 2, 0);
  cbCommandLineArguments = MakeFileBox("cbCommandLineArguments", frameCommandLine);
  launch->addWidget(cbCommandLineArguments, 2, 1, 1, 2);
  auto* argumentsExample = new QLabel(Tr(TranslatableText("(i.e. \"--from ~/in --to ~/out\")")), frameCommandLine);
  argumentsExample->setObjectName("Label18");
  argumentsExample->setEnabled(false);
  launch->addWidget(argumentsExample, 3, 1, 1, 2);
  launch->addWidget(MakeLabel("lblWindowState", TranslatableText("WindowState"), frameCommandLine), 4, 0);
  cbCommandLineWindowState = MakeList("cbCommandLineWindowState", frameCommandLine);
  launch->addWidget(cbCommandLineWindowState, 4, 1, 1, 2);
  launch->addWidget(MakeLabel("Label13", TranslatableText("Thread Priority"), frameCommandLine), 5, 0);
  cbCommandLineThreadPriority = MakeList("cbCommandLineThreadPriority", frameCommandLine);
  launch->addWidget(cbCommandLineThreadPriority, 5, 1, 1, 2);
  auto* waitLabel = MakeLabel("Label19", TranslatableText("Time to wait for completion before doing next task"), frameCommandLine);
  waitLabel->setWordWrap(true);
  launch->addWidget(waitLabel, 6, 0, 1, 3);
  txtCommandLineWaitTimeInSeconds = new QLineEdit(frameCommandLine);
  txtCommandLineWaitTimeInSeconds->setObjectName("txtCommandLineWaitTimeInSeconds");
  // The field gets the kTranslateFalse tag, the same tag the viewer puts on its frame-number and
  // zoom-percentage labels.
  SetTag(txtCommandLineWaitTimeInSeconds, kTranslateFalse);
  // The validator accepts whole numbers from -1 to 2147483647, the largest 32-bit int. The -1 is
  // the "wait forever" value named by the label next to the field.
  txtCommandLineWaitTimeInSeconds->setValidator(new QIntValidator(-1, 2147483647, txtCommandLineWaitTimeInSeconds));
  txtCommandLineWaitTimeInSeconds->setMaximumWidth(90);
  launch->addWidget(txtCommandLineWaitTimeInSeconds, 7, 0);
  launch->addWidget(MakeLabel("Label16", TranslatableText("(Seconds) Use -1 to wait forever"), frameCommandLine), 7, 1, 1, 2);
  // A minimum of 90 pixels for column 0 matches the wait field's 90-pixel maximum width, so the
  // field fills its column.
  launch->setColumnMinimumWidth(0, 90);
  static_cast<QVBoxLayout*>(frameCommandLine->layout())->addLayout(launch);
  // Like the parameter frame, the launch fields start hidden.
  frameCommandLine->hide();
  layout->addWidget(frameCommandLine);
  // The final stretch takes up any spare height, which keeps all the sections packed at the top.
  layout->addStretch(1);
}

}  // namespace braxel::ui
