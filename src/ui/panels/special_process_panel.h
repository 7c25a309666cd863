// SPDX-License-Identifier: GPL-3.0-or-later
// The special-process area of the main window (frameSpecializedAction): the process list and its
// description, the parameter controls (SpecialParameters), the file fields of an image process
// and the launch fields of a program launch. It only builds and holds the controls; the item
// composer gives them their behaviour.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/panels/special_parameters.h"

namespace braxel::ui {

class SpecialProcessPanel : public QFrame {
  Q_OBJECT
 public:
  explicit SpecialProcessPanel(QWidget* parent = nullptr);

  QComboBox* cbSpecialProcesses;
  QLabel* lblSpecialProcessDescription;
  // The parameter controls with their tab strip tsSpecialProcessParameters.
  SpecialParameters* frameSpecialProcessParameters;

  QFrame* frameSelectFilesForSpecialProcessing;
  QComboBox* cbOriginalFileSpecialized;
  QCheckBox* cbDoSubfoldersSpecialized;
  QComboBox* cbFileTypeOriginalSpecialized;
  QPushButton* cmdSelectSourceFileSpecialized;
  QPushButton* cmdSelectSourceFolderSpecialized;
  QPushButton* cmdLaunchOriginalSpecialized;
  QFrame* frameTargetFileSpecialized;
  QComboBox* cbTargetFileSpecialized;
  QCheckBox* cbSaveToOriginalFolderSpecialized;
  QPushButton* cmdSelectTargetFileSpecialized;
  QPushButton* cmdSelectTargetFolderSpecialized;
  QPushButton* cmdLaunchTargetSpecialized;

  QFrame* frameCommandLine;
  QComboBox* cbCommandLine;
  QPushButton* cmdCommandLineSelectApplication;
  QPushButton* cmdLaunchCommandLine;
  QComboBox* cbCommandLineArguments;
  QComboBox* cbCommandLineWindowState;
  QComboBox* cbCommandLineThreadPriority;
  QLineEdit* txtCommandLineWaitTimeInSeconds;
};

}  // namespace braxel::ui
