// SPDX-License-Identifier: GPL-3.0-or-later
// The image viewer window.
#include "ui/viewer/frm_image_viewer.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

#include "engine/formats.h"
#include "engine/process_state.h"
#include "engine/prompter.h"
#include "engine/translate.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/text.h"
#include "settings/frame_settings.h"
#include "ui/main/composer_rules.h"
#include "ui/viewer/image_view.h"
#include "ui/viewer/viewer_rules.h"
#include "ui/common/translate_form.h"
#include "ui/common/desktop_services.h"
#include "ui/main/qt_dialogs.h"
#include "ui/main/widgets.h"

namespace braxel::ui {
namespace {

// The saved placement is converted with this; a widget not yet placed on a screen falls back to
// the primary screen, and 96 is used when there is no screen at all.
double LogicalDpi(const QWidget* widget) {
  const QScreen* screen =
      widget->screen() != nullptr ? widget->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() : 96.0;
}

// The first extension of a filter entry's patterns ("*.tif;*.tiff" gives "tif").
std::string FirstExtension(std::string_view patterns) {
  // Only the first pattern counts; one without the leading "*." gives an empty extension.
  const std::string first = Split(patterns, ';').front();
  return first.starts_with("*.") ? first.substr(2) : std::string();
}

}  // namespace

FrmImageViewer::FrmImageViewer(QWidget* parent) : QDialog(parent) {
  setObjectName("frmImageViewer");
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(4);

  auto* pathRow = new QHBoxLayout;
  pathRow->setContentsMargins(10, 0, 10, 0);
  cbFile = new QComboBox(this);
  cbFile->setObjectName("cbFile");
  cbFile->setEditable(true);
  cbFile->setInsertPolicy(QComboBox::NoInsert);
  SetTag(cbFile, kTranslateFalse);
  cbFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  cmdGetFilePath = new QPushButton(Tr("File"), this);
  cmdGetFilePath->setObjectName("cmdGetFilePath");
  picSelectSourceFile = new QLabel(this);
  picSelectSourceFile->setObjectName("picSelectSourceFile");
  picSelectSourceFile->setPixmap(style()->standardIcon(QStyle::SP_DialogOpenButton).pixmap(16, 16));
  pathRow->addWidget(cbFile, 1);
  pathRow->addWidget(cmdGetFilePath);
  pathRow->addWidget(picSelectSourceFile);
  layout->addLayout(pathRow);

  ImageView1 = new ImageView(this);
  ImageView1->setObjectName("ImageView1");
  auto* viewRow = new QHBoxLayout;
  viewRow->setContentsMargins(10, 0, 10, 0);
  viewRow->addWidget(ImageView1);
  layout->addLayout(viewRow, 1);

  frameTools = new QFrame(this);
  frameTools->setObjectName("frameTools");
  auto* tools = new QHBoxLayout(frameTools);
  tools->setContentsMargins(10, 0, 10, 0);
  framePicNav = new QFrame(frameTools);
  framePicNav->setObjectName("framePicNav");
  auto* navigator = new QHBoxLayout(framePicNav);
  navigator->setContentsMargins(0, 0, 0, 0);
  Label1 = new QLabel(Tr("Frame"), framePicNav);
  Label1->setObjectName("Label1");
  HScrollFrame = new QScrollBar(Qt::Horizontal, framePicNav);
  HScrollFrame->setObjectName("HScrollFrame");
  HScrollFrame->setRange(0, 0);
  HScrollFrame->setMinimumWidth(120);
  navigator->addWidget(Label1);
  navigator->addWidget(HScrollFrame, 1);
  framePicNav->hide();
  CommandSave = new QPushButton(Tr("Save image to file..."), frameTools);
  CommandSave->setObjectName("CommandSave");
  cmdApply = new QPushButton(Tr("&Apply"), frameTools);
  cmdApply->setObjectName("cmdApply");
  cmdApply->setDefault(true);
  cmdCancel = new QPushButton(Tr("&Cancel"), frameTools);
  cmdCancel->setObjectName("cmdCancel");
  tools->addWidget(framePicNav, 1);
  tools->addStretch(0);
  tools->addWidget(CommandSave);
  tools->addWidget(cmdApply);
  tools->addWidget(cmdCancel);
  layout->addWidget(frameTools);

  sbStatus = new QStatusBar(this);
  sbStatus->setObjectName("sbStatus");
  sbStatus->setSizeGripEnabled(true);
  sbStatusPanel1 = new QLabel(sbStatus);
  sbStatusPanel1->setObjectName("sbStatus.Panel(1)");
  SetTag(sbStatusPanel1, kTranslateFalse);
  sbStatusPanel2 = new QLabel(sbStatus);
  sbStatusPanel2->setObjectName("sbStatus.Panel(2)");
  SetTag(sbStatusPanel2, kTranslateFalse);
  sbStatus->addWidget(sbStatusPanel1);
  sbStatus->addWidget(sbStatusPanel2, 1);
  layout->addWidget(sbStatus);

  // Both signals go to FileBoxChanged, which reloads only when the path differs from the
  // remembered one, so a choice that fires both loads the file once.
  connect(cbFile, &QComboBox::editTextChanged, this, [this] { FileBoxChanged(); });
  connect(cbFile, &QComboBox::activated, this, [this] { FileBoxChanged(); });
  connect(cmdGetFilePath, &QPushButton::clicked, this, [this] { ChooseFile(); });
  // Moving the frame scroll bar decodes that frame; ShowFile blocks this signal while it resets
  // the range and calls ShowFrame itself.
  connect(HScrollFrame, &QScrollBar::valueChanged, this, [this] { ShowFrame(); });
  connect(CommandSave, &QPushButton::clicked, this, [this] { SaveImage(); });
  connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // The placement in twips; a state other than normal is applied as it was left.
  const ImageViewerWindowSettings placement =
      ReadImageViewerSettings(SettingsReader(Process().sIniFilePath));
  // The placement that done() writes is read back here, converted at the window's logical DPI;
  // state 1 reopens minimized and 2 maximized.
  const double dpi = LogicalDpi(this);
  move(TwipsToPixels(placement.Left, dpi), TwipsToPixels(placement.Top, dpi));
  resize(TwipsToPixels(placement.Width, dpi), TwipsToPixels(placement.Height, dpi));
  if (placement.WindowState == 1)
    setWindowState(Qt::WindowMinimized);
  else if (placement.WindowState == 2)
    setWindowState(Qt::WindowMaximized);
}

FrmImageViewer::~FrmImageViewer() = default;

void FrmImageViewer::Prepare(const std::string&, clsMRU& list) {
  settingUp_ = true;
  list_ = &list;
  // settingUp_ and the signal blocker keep FileBoxChanged from loading while the box is refilled;
  // ShowFile then loads the selected entry once.
  const MruComboContents contents = ComboFromMRU(list);
  {
    const QSignalBlocker block(cbFile);
    cbFile->clear();
    for (const std::string& item : contents.items) cbFile->addItem(Q(item));
    cbFile->setCurrentIndex(contents.selected);
    if (contents.selected < 0) cbFile->setEditText(QString());
  }
  settingUp_ = false;
  ShowFile();
  show();
}

void FrmImageViewer::Setup(const std::string& name, clsMRU& list) {
  Prepare(name, list);
  exec();
}

std::string FrmImageViewer::BoxPath() const { return ViewPath(S(cbFile->currentText())); }

void FrmImageViewer::ShowFile() {
  const std::string path = BoxPath();
  // A path that does not exist clears the view rather than leaving the previous picture.
  if (!FileExists(path)) {
    ClearView();
    return;
  }
  {
    WaitCursor wait;
    frames_ = imageFile_.GetPageCount(path);
  }
  if (frames_ < 1) {
    // An unreadable file: the picture of the previous path must not stay under the new one.
    ClearView();
    sbStatusPanel2->setText(Tr("Unable to load image"));
    return;
  }
  // The navigator shows only for two or more frames; the scroll bar is enabled again because
  // ChooseFile disabled it, and its range maps values to 0-based frames, e.g. 3 frames give 0 to
  // 2.
  framePicNav->setVisible(frames_ > 1);
  {
    const QSignalBlocker block(HScrollFrame);
    HScrollFrame->setEnabled(true);
    HScrollFrame->setRange(0, frames_ - 1);
    HScrollFrame->setValue(0);
  }
  ShowFrame();
}

void FrmImageViewer::ShowFrame() {
  // frames_ is -1 while ChooseFile runs and below 1 after a failed page count, so a scroll-bar
  // change then decodes nothing.
  if (frames_ < 1) return;
  WaitCursor wait;
  // The old frame is dropped first, so a failed decode leaves Shown() empty and SaveImage has
  // nothing to write.
  shown_.reset();
  sbStatusPanel2->clear();
  const int frame = HScrollFrame->value();
  auto image = std::make_shared<imaging::Image>();
  if (!imageFile_.LoadImagePage(BoxPath(), frame, *image)) {
    ClearView();
    return;
  }
  // The status shows the frame 1-based, e.g. scroll value 0 as frame 1.
  sbStatusPanel2->setText(Q(ImageFactsText(frames_, frame + 1, image->width(), image->height())));
  // Redraw is off while the image and its fit zoom are set, so the view paints once at the fitted
  // zoom rather than first at the previous one.
  ImageView1->SetViewRedraw(false);
  ImageView1->ShowImage(image);
  ImageView1->SetZoomFactor(FitZoom(image->width(), image->height(),
                                    ImageView1->DisplayedSize().width(),
                                    ImageView1->DisplayedSize().height()));
  ImageView1->SetViewRedraw(true);
  shown_ = std::move(image);
  // remembered_ is set only after a successful decode; FileBoxChanged compares against it to skip
  // reloading the path already shown.
  remembered_ = BoxPath();
}

void FrmImageViewer::ClearView() {
  ImageView1->Clear();
  shown_.reset();
  // Clearing remembered_ makes the next existing path in the box load even if it equals the last
  // one shown.
  remembered_.clear();
}

void FrmImageViewer::FileBoxChanged() {
  if (settingUp_) return;
  const std::string path = BoxPath();
  if (!FileExists(path))
    ClearView();
  else if (path != remembered_)
    ShowFile();
}

void FrmImageViewer::ChooseFile() {
  // While the file dialog is open FrameCount reports -1 and the disabled scroll bar cannot start
  // ShowFrame.
  frames_ = -1;
  HScrollFrame->setEnabled(false);
  const std::string path = Desktop().PickFile(this, "", GetFileFilterForFormat(-1), 1, BoxPath());
  if (path.empty()) return;
  // settingUp_ stops FileBoxChanged, so ShowFile runs once and reloads the chosen file even when
  // its path equals the remembered one.
  settingUp_ = true;
  cbFile->setEditText(Q(path));
  settingUp_ = false;
  ShowFile();
}

void FrmImageViewer::SaveImage() {
  if (!shown_) return;
  int filterIndex = 0;
  // The dialog starts in the shown file's folder; filterIndex is read as 1-based by
  // SaveFormatForFilterIndex.
  std::string path = Desktop().PickSaveFile(this, SaveImageFilter(), ParentFolder(remembered_), filterIndex);
  if (path.empty()) return;  // cancelled: nothing is saved
  int32_t format = SaveFormatForFilterIndex(filterIndex);
  // A non-zero format means filterIndex lay inside the list, so filterIndex - 1 is a valid entry;
  // a name without extension gets that entry's first one, e.g. "scan" with the TIFF entry becomes
  // "scan.tif".
  if (format != 0 && GetExtension(path).empty())
    path += "." + FirstExtension(SaveFormatEntries()[static_cast<size_t>(filterIndex - 1)].patterns);
  // An index outside the list gives 0, and the format is then taken from the file name's
  // extension.
  if (format == 0) format = GetFormatForExtension(GetExtension(path));
  imageFile_.SetTiffCompression(1);
  std::string reason;
  // A format of 0 or below from the extension lookup is reported as an invalid type; a failed
  // write reports the image file's own error text.
  if (format <= 0)
    reason = Translate("Invalid output file type");
  else if (!imageFile_.SaveImageAs(path, format, *shown_))
    reason = imageFile_.lastError();
  if (!reason.empty())
    CurrentPrompter().Warning(Translate("Error"), Translate("Unable to save image to file:") +
                                                      "\n" + path + "\n\n" + reason);
}

void FrmImageViewer::Apply() {
  // The box's raw text, not the expanded path, goes into the list; list_ is null once done() has
  // run.
  if (list_ != nullptr) list_->AddUniqueItemToCollection(S(cbFile->currentText()));
  accept();
}

void FrmImageViewer::done(int result) {
  ImageViewerWindowSettings placement;
  // done() runs for Apply, Cancel and closing alike, so the placement is saved each time, with 2
  // for maximized, 1 for minimized and 0 otherwise, the codes the constructor reads back.
  placement.WindowState = isMaximized() ? 2 : isMinimized() ? 1 : 0;
  const double dpi = LogicalDpi(this);
  // Position and size are converted at the current logical DPI, the inverse of the constructor's
  // conversion.
  placement.Left = PixelsToTwips(x(), dpi);
  placement.Top = PixelsToTwips(y(), dpi);
  placement.Width = PixelsToTwips(width(), dpi);
  placement.Height = PixelsToTwips(height(), dpi);
  (void)SaveImageViewerSettings(Process().sIniFilePath, placement);
  list_ = nullptr;
  QDialog::done(result);
}

}  // namespace braxel::ui
