// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/form_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

#include "ui/common/translate_form.h"

namespace braxel::ui {
namespace {

// Sets objectName and hands the same control back, so each builder below can create, name and
// return a control in one expression.
template <class Control>
Control* Named(Control* control, const char* name) {
  control->setObjectName(QLatin1String(name));
  return control;
}

}  // namespace

// The caption is read as UTF-8 and left in English; TranslateForm later records it as the design
// text. The parent takes ownership.
QLabel* NewLabel(QWidget* parent, const char* name, const char* caption) {
  return Named(new QLabel(QString::fromUtf8(caption), parent), name);
}

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
  return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, const char* caption) {
  return Named(new QCheckBox(QString::fromUtf8(caption), parent), name);
}

QRadioButton* NewOption(QWidget* parent, const char* name, const char* caption) {
  return Named(new QRadioButton(QString::fromUtf8(caption), parent), name);
}

QGroupBox* NewFrame(QWidget* parent, const char* name, const char* caption) {
  return Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
}

QLineEdit* NewTextBox(QWidget* parent, const char* name, bool translateFalse) {
  auto* box = Named(new QLineEdit(parent), name);
  // The tag makes TranslateForm leave this box's text untranslated; its tool tip is still
  // translated.
  if (translateFalse) SetTag(box, kTranslateFalse);
  return box;
}

void AddTabCycleKeys(QWidget* window, QTabWidget* tabs) {
  const auto step = [tabs](int by) {
    const int count = tabs->count();
    // Adding count before % keeps the index from going negative when stepping back. With 3 tabs,
    // stepping back from index 0 gives (0 - 1 + 3) % 3 = 2. With no tabs nothing happens.
    if (count > 0) tabs->setCurrentIndex((tabs->currentIndex() + by + count) % count);
  };
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), window);
  QObject::connect(next, &QShortcut::activated, tabs, [step] { step(1); });
  // Both key combinations are bound for "previous" because Qt can report Shift+Tab as Key_Backtab.
  for (const QKeyCombination keys : {QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                     QKeyCombination(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab)}) {
    auto* previous = new QShortcut(QKeySequence(keys), window);
    QObject::connect(previous, &QShortcut::activated, tabs, [step] { step(-1); });
  }
}

void FocusAndSelect(QLineEdit* box) {
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
}

}  // namespace braxel::ui
