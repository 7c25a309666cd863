// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer and the parameter panel assembled the way the main window assembles them, over
// plain members instead of the window's boxes, for the QTest suites on the offscreen platform;
// the scripted dialogs those suites answer; and image fixtures.
#pragma once

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prompter.h"
#include "imaging/core/image.h"
#include "special/parameter_string.h"
#include "support/recording_prompter.h"
#include "ui/panels/special_parameters.h"
#include "ui/panels/special_process_preview.h"
#include "ui/viewer/embedded_viewer.h"
#include "ui/viewer/viewer_support.h"

namespace braxel::test {

// The application on the offscreen platform, created once.
inline QApplication& App() {
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: Qt's own statics go first at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The viewer and the panel with their preview, as the main window wires them.
class ViewerHarness : public QWidget, public ui::ViewerHost, public ui::PreviewHost {
 public:
  ViewerHarness() {
    auto* layout = new QVBoxLayout(this);
    parameters = new ui::SpecialParameters(this);
    viewer = new ui::EmbeddedViewer(*this, this);
    layout->addWidget(parameters);
    layout->addWidget(viewer, 1);
    preview = new ui::SpecialProcessPreview(*this, *parameters, *viewer, this);
    QObject::connect(parameters, &ui::SpecialParameters::edited, this, [this](EditSource source) {
      preview->Update(source);
      ++edits;
    });
    resize(900, 800);
  }

  // A process chosen in the list: its parameters shown and the preview tab added.
  void ChooseProcess(int32_t id) {
    process = id;
    parameters->ShowProcess(id, details, conversionOptions);
    viewer->SetPreviewTab(id != SP_LAUNCH_PROGRAM);
    if (autoLoad && viewer->SelectedTab() == 3) preview->Update(EditSource::kOther);
  }

  // ViewerHost.
  std::string ViewBoxText(int view) override { return view == 0 ? input : output; }
  void ShowStatus(const std::string& text) override { status = text; }
  bool AutoLoadImages() const override { return autoLoad; }
  bool UpdatePreview() override { return preview->Update(EditSource::kOther); }
  void OpenImageViewerWindow(int view) override { magnifiers.push_back(view); }
  // PreviewHost.
  SpecialPanelValues PanelValues() override {
    SpecialPanelValues values;
    values.process = process;
    values.inputText = input;
    values.outputText = output;
    values.inputFormat = 8;
    values.conversionOptions = conversionOptions;
    parameters->FillValues(values);
    return values;
  }
  SpecialProcessDetails& Details() override { return details; }

  ui::SpecialParameters* parameters;
  ui::EmbeddedViewer* viewer;
  ui::SpecialProcessPreview* preview;
  SpecialProcessDetails details;
  std::string conversionOptions = std::string(kDefaultConversionOptionsPrefix);
  int32_t process = SP_TRANSFORM_RESIZE;
  std::string input, output, status;
  bool autoLoad = true;
  int edits = 0;
  std::vector<int> magnifiers;
};

// Dialogs answered from a script: the next file to open, the next save choice, the next colour.
class ScriptedDialogs : public ui::ViewerDialogs {
 public:
  std::string OpenPicture(QWidget*, const std::string& filter, const std::string&) override {
    lastFilter = filter;
    return openAnswer;
  }
  SaveChoice SavePicture(QWidget*, const std::string& filter, const std::string&) override {
    lastFilter = filter;
    ++saveDialogs;
    return saveAnswer;
  }
  std::optional<QColor> ChooseColour(QWidget*, const QColor& current) override {
    shownColour = current;
    ++colourDialogs;
    return colourAnswer;
  }
  std::string openAnswer;
  SaveChoice saveAnswer;
  std::optional<QColor> colourAnswer;
  std::string lastFilter;
  QColor shownColour;
  int saveDialogs = 0;
  int colourDialogs = 0;
};

// Installs scripted dialogs for one test.
class ScopedDialogs {
 public:
  ScopedDialogs()
      : dialogs(std::make_shared<ScriptedDialogs>()), previous_(ui::SetViewerDialogs(dialogs)) {}
  ~ScopedDialogs() { ui::SetViewerDialogs(previous_); }
  std::shared_ptr<ScriptedDialogs> dialogs;

 private:
  std::shared_ptr<ui::ViewerDialogs> previous_;
};

// The recording prompter installed for one test.
class ScopedPrompter {
 public:
  ScopedPrompter()
      : prompter(std::make_shared<RecordingPrompter>()), previous_(SetCurrentPrompter(prompter)) {}
  ~ScopedPrompter() { SetCurrentPrompter(previous_); }
  std::shared_ptr<RecordingPrompter> prompter;

 private:
  std::shared_ptr<Prompter> previous_;
};

// A picture file of one flat colour (saved through Braxel's own writer), and a multi-page TIFF
// of two or more pages with the given sizes and grey levels 40, 80, 120...
std::string WriteFlatPicture(const std::string& path, int32_t format, uint32_t width,
                             uint32_t height, uint8_t red, uint8_t green, uint8_t blue);
std::string WritePagedTiff(const std::string& path,
                           const std::vector<std::pair<uint32_t, uint32_t>>& sizes);

}  // namespace braxel::test
