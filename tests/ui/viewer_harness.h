// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer and the parameter panel assembled the way the main window assembles them, over
// plain members instead of the window's boxes, for the QTest suites on the offscreen platform;
// and image fixtures.
#pragma once

#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "imaging/core/image.h"
#include "special/parameter_string.h"
#include "ui/panels/special_parameters.h"
#include "ui/panels/special_process_preview.h"
#include "ui/viewer/embedded_viewer.h"

namespace braxel::test {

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

// A picture file of one flat colour (saved through Braxel's own writer), and a multi-page TIFF
// of two or more pages with the given sizes and grey levels 40, 80, 120...
std::string WriteFlatPicture(const std::string& path, int32_t format, uint32_t width,
                             uint32_t height, uint8_t red, uint8_t green, uint8_t blue);
std::string WritePagedTiff(const std::string& path,
                           const std::vector<std::pair<uint32_t, uint32_t>>& sizes);

}  // namespace braxel::test
