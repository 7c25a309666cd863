// SPDX-License-Identifier: GPL-3.0-or-later
// frmMain: the main window, shown inside the frame window. It owns the job session (the to-do and
// log grids, the run state, the job file), the window's settings and history lists, and assembles
// the item composer, the job grid, the log grid and the embedded viewer. Every command of its
// menus, tool bar, pop-up menu and job buttons comes from the one command table and goes through
// Run(); UpdateMenuToolbar applies the command state rules to all of them.
#pragma once

#include <QMainWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/session.h"
#include "job/job_commands.h"
#include "job/job_list.h"
#include "settings/history_lists.h"
#include "settings/main_settings.h"
#include "ui/main/commands.h"
#include "ui/main/grid_model.h"
#include "ui/main/item_composer.h"
#include "ui/main/qt_dialogs.h"
#include "ui/panels/special_process_preview.h"
#include "ui/viewer/embedded_viewer.h"

class QMenu;
class QAction;
class QToolButton;

namespace braxel::ui {

// The windows and views that other parts of the desktop program provide. A menu entry or button
// whose window is not provided is shown disabled.
struct WindowExtensions {
  std::function<void(QWidget* owner)> options;            // frmOptions
  std::function<void(QWidget* owner)> language;           // frmLanguage
  std::function<void(QWidget* owner)> scheduler;          // ShowScheduler
  std::function<bool(QWidget* owner)> conversionOptions;  // frmConversionOptions; true on OK
  std::function<bool(QWidget* owner)> privacyMode;        // the privacy menu entry; true when toggled
  // The prompt with "Never show this message again": returns whether the box was ticked.
  std::function<bool(QWidget* owner, const std::string& caption, const std::string& text)> noticeWithDisable;
  // frmTypeMatchNotification for an input whose extension does not match its format: true to
  // continue.
  std::function<bool(QWidget* owner)> confirmTypeMismatch;
  // Run when the main window unloads, before it writes its settings (the scheduler window's
  // unload).
  std::function<void()> unload;
};

class FrmMain : public QMainWindow, public JobWindow, public ComposerHost, public ViewerHost, public PreviewHost {
  Q_OBJECT
 public:
  explicit FrmMain(QWidget* parent = nullptr);
  ~FrmMain() override;

  Session& session() { return session_; }
  MainWindowSettings& settings() { return settings_; }
  HistoryLists& historyLists() { return lists_; }
  ItemComposer* composer() const { return composer_; }
  GridView* jobGrid() const { return fgToDo_; }
  GridView* logGrid() const { return fgLog_; }
  EmbeddedViewer* viewer() const { return viewer_; }
  SpecialProcessPreview* preview() const { return preview_; }
  QTabWidget* tabs() const { return ts_; }
  // The control of a command table name: a QAction (tool bar, menus) or a QPushButton.
  QAction* Action(std::string_view name) const;
  QPushButton* Button(std::string_view name) const;

  void SetExtensions(WindowExtensions extensions);
  const WindowExtensions& extensions() const { return extensions_; }
  // After a change of language: the texts the window's code shows (status panels, command
  // states) in the new language.
  void LanguageChanged();
  void SetFilePicker(std::unique_ptr<FilePicker> picker);

  // Every command: what a tool bar button, menu entry, pop-up entry or job button calls.
  void Run(Command command);

  // Part of the job list.
  bool AddFileToConvertGUI();
  bool ConversionJobUpdate();
  void RemoveActionItem();
  void MoveConversionTask(RowMove move);
  void fgToDo_EnterCell();
  // The run.
  void ConversionJobBegin();
  void ConversionJobPause();
  void ConversionJobRewind();
  // ConversionJobOpen of the job commands; during a run the run is paused and the job opened
  // when it has stopped.
  void ConversionJobOpen(const std::string& path);
  // The recently opened job file i (1 = newest) of the File menu.
  void mnuMRU_Click(int index);

  // UpdateMenuToolbar: the command state rules applied to every control.
  void UpdateMenuToolbar() override;
  int SelectedTab() const;  // 1 or 2

  // The Change Options window mode: the item's process (0: conversion) and input.
  void ChangeShellOptions(int32_t specialProcess, const std::string& input);
  // A file handed over by the desktop ("Open with Braxel"): a job file (*.bxj) is opened
  // without running; any other file becomes the input of a conversion, with its output
  // suggested.
  void OpenFromDesktop(const std::string& path);

  // True while a run (or a job file's loading) is in progress.
  bool Busy() const { return session_.bRunning; }
  // Closing: during a run the run is paused and `closeLater` is called once it has stopped.
  void RequestCloseAfterRun(std::function<void()> closeLater);
  // The main window's unload: asks to save a changed job and writes its settings section.
  void Unload();

  // JobWindow.
  std::string PickFile(const std::string& title, const std::string& filter, const std::string& start,
                       bool save) override;
  bool AddComposedItem() override { return AddFileToConvertGUI(); }
  void SetCaption(const std::string& caption) override;
  void AddToJobHistory(const std::string& path) override;
  void PauseRun(Session& session) override;
  void SelectCurrentRow() override;

  // ComposerHost.
  void ItemEdited() override;
  bool AutoLoadImages() const override { return settings_.bAutoLoadImages; }
  void LoadImageViewer(int view, bool force) override;
  void ClearFrame(int view) override;
  FilePicker& Pickers() override { return *picker_; }
  void OpenConversionOptions() override;
  void ViewerFollowsAction(int32_t specialProcess) override;
  void UpdatePreview(EditSource source) override;
  void SpecialProcessChosen() override;

  // ViewerHost.
  std::string ViewBoxText(int view) override;
  void ShowStatus(const std::string& text) override;
  bool UpdatePreview() override;
  // The magnifier: frmImageViewer over the view's box and its history list; the box then shows
  // the list's newest entry (the file applied there) without marking the item as edited.
  void OpenImageViewerWindow(int view) override;
  void FocusJobGrid() override;

  // PreviewHost.
  SpecialPanelValues PanelValues() override;
  SpecialProcessDetails& Details() override;

 signals:
  // The window caption (the job file's name, "*" for a new job) changed.
  void captionChanged(const QString& caption);
  // The session's status panels changed.
  void panelsChanged();

 private:
  void BuildCommands();
  void BuildLayout();
  void LoadSettings();
  void SessionChanged();
  void RebuildMruMenu();
  void UpdateMRUs();
  void TabChanged(int index);
  void BlinkTick();
  void AfterRun();
  bool ComposeAndCheck(clsConversionOptions& item);
  void ApplyExtensions();

  Session session_;
  MainWindowSettings settings_;
  HistoryLists lists_;
  JobFileCommands jobs_{session_, *this};
  WindowExtensions extensions_;
  std::unique_ptr<FilePicker> picker_;

  std::map<std::string, QAction*, std::less<>> actions_;
  std::map<std::string, QPushButton*, std::less<>> buttons_;
  QMenu* mnuFile_ = nullptr;
  QMenu* mnuMoveConversionTask_ = nullptr;
  QMenu* mnuPopup_ = nullptr;
  QAction* mruSeparatorBottom_ = nullptr;
  std::vector<QAction*> mruItems_;
  QTabWidget* ts_ = nullptr;
  ItemComposer* composer_ = nullptr;
  GridModel* todoModel_ = nullptr;
  GridModel* logModel_ = nullptr;
  GridView* fgToDo_ = nullptr;
  GridView* fgLog_ = nullptr;
  EmbeddedViewer* viewer_ = nullptr;
  SpecialProcessPreview* preview_ = nullptr;
  QTimer* Timer1_ = nullptr;
  int timerCount_ = 0;
  bool gridEventsSuppressed_ = false;
  std::function<void()> closeAfterRun_;
  std::optional<std::string> openAfterRun_;
};

}  // namespace braxel::ui
