// SPDX-License-Identifier: GPL-3.0-or-later
// Table models and views of the job and log grids.
#include "ui/main/grid_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <algorithm>

#include "ui/main/pictures.h"

namespace braxel::ui {
namespace {

// The Pass cell shows only its picture, centred.
class PassCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  // Clearing the text means the cell draws only its decoration, the pass or fail picture centred
  // at the top, whatever the display role holds.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    option->decorationAlignment = Qt::AlignCenter;
    option->decorationPosition = QStyleOptionViewItem::Top;
    option->displayAlignment = Qt::AlignCenter;
    option->text.clear();
  }
};

}  // namespace

GridModel::GridModel(Grid& grid, std::vector<int> centred, int passColumn, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), centred_(std::move(centred)), passColumn_(passColumn) {
  // The Grid gives no change signals of its own, so shownRows_ records how many rows the views
  // were last told about and Sync reconciles the two. A Grid of 0 or 1 rows (header only) shows no
  // rows.
  shownRows_ = std::max(0, grid_.Rows() - 1);
}

// A flat table, so valid parents have no children.
int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }
int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.Cols(); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // View row r is Grid row r + 1, because Grid row 0 holds the header. The bounds check covers a
  // Grid that has shrunk before Sync ran.
  const int row = index.row() + 1;
  const int column = index.column();
  if (row >= grid_.Rows()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      // The pass column has no text or tooltip; its only content is the picture chosen from the
      // row's mark, and a mark of kNone shows nothing.
      if (column == passColumn_) return {};
      return QString::fromStdString(grid_.Cell(row, column));
    case Qt::DecorationRole:
      if (column != passColumn_) return {};
      switch (grid_.Row(row).mark) {
        case PassMark::kPass: return PassPicture();
        case PassMark::kFail: return FailPicture();
        case PassMark::kNone: return {};
      }
      return {};
    case Qt::TextAlignmentRole:
      // With centred = {0, 2}, column 2 is centred and column 1 is left-aligned and vertically
      // centred.
      if (std::find(centred_.begin(), centred_.end(), column) != centred_.end())
        return int(Qt::AlignCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  // Header captions come from Grid row 0; vertical headers have no content.
  if (role == Qt::DisplayRole) return QString::fromStdString(grid_.Cell(0, section));
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  return {};
}

// Example: shownRows_ is 5 and the Grid has 8 rows, so wanted is 7 and view rows 5 to 6 are
// inserted. If the Grid drops to 4 rows, wanted is 3 and rows 3 to 4 are removed. Only the end of
// the table is touched, and every existing cell is then reported changed, because its content may
// have changed too.
void GridModel::Sync() {
  const int wanted = std::max(0, grid_.Rows() - 1);
  if (wanted > shownRows_) {
    beginInsertRows({}, shownRows_, wanted - 1);
    shownRows_ = wanted;
    endInsertRows();
  } else if (wanted < shownRows_) {
    beginRemoveRows({}, wanted, shownRows_ - 1);
    shownRows_ = wanted;
    endRemoveRows();
  }
  if (shownRows_ > 0) emit dataChanged(index(0, 0), index(shownRows_ - 1, grid_.Cols() - 1));
  emit headerDataChanged(Qt::Horizontal, 0, grid_.Cols() - 1);
}

// One whole row is selected at a time and nothing can be edited. The context menu is turned off
// because right clicks are turned into popupRequested in mousePressEvent.
GridView::GridView(GridModel* model, const char* objectName, QWidget* parent) : QTableView(parent), model_(model) {
  setObjectName(objectName);
  setModel(model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setTextElideMode(Qt::ElideMiddle);
  setContextMenuPolicy(Qt::NoContextMenu);
  verticalHeader()->setVisible(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  horizontalHeader()->setHighlightSections(false);
  setIconSize(QSize(18, 18));
  // The delegate is installed only when the model has a pass column, and the view is its parent.
  if (model->passColumn() >= 0) setItemDelegateForColumn(model->passColumn(), new PassCellDelegate(this));
}

void GridView::SelectGridRow(int row) {
  // Takes Grid row numbers: Grid row 1 is view row 0, and row 0 or a row beyond the table is
  // ignored.
  const int viewRow = row - 1;
  if (viewRow < 0 || viewRow >= model_->rowCount()) return;
  // Stops currentChanged from updating the Grid's current row and from emitting rowEntered while
  // the row is set from code.
  selecting_ = true;
  // Keeps the column the user is in, or column 2 when there is no current index.
  const QModelIndex index = model_->index(viewRow, currentIndex().isValid() ? currentIndex().column() : 2);
  // A current index on a hidden column would scroll sideways; the "#" column is always shown.
  const QModelIndex target = isColumnHidden(index.column()) ? model_->index(viewRow, 2) : index;
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QRect visible = viewport()->rect();
  const QRect rect = visualRect(target);
  // Scrolls only when the row's top or bottom edge is outside the viewport. Example: Grid row 50
  // is view row 49, so view row 47 goes to the top, leaving two rows of context above; view rows 0
  // to 2 scroll to the top of the table.
  if (!visible.contains(rect.topLeft()) || !visible.contains(rect.bottomLeft())) {
    const int top = std::max(0, viewRow - 2);
    scrollTo(model_->index(top, target.column()), QAbstractItemView::PositionAtTop);
  }
  selecting_ = false;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Only changes made by the user move the Grid's current row and emit rowEntered.
  if (selecting_ || !current.isValid()) return;
  // Entering any cell counts, as a click on another column of the current row.
  model_->grid().currentRow = current.row() + 1;
  emit rowEntered(current.row() + 1);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  // Only the Control bit is tested, so Ctrl+Shift+U is also taken as moveUpKey. Delete counts only
  // with no modifier at all.
  const bool control = event->modifiers() & Qt::ControlModifier;
  if (control && event->key() == Qt::Key_U) {
    emit moveUpKey();
    return;
  }
  if (control && event->key() == Qt::Key_D) {
    emit moveDownKey();
    return;
  }
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
    emit deleteKey();
    return;
  }
  // All other keys keep the table's normal navigation.
  QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) {
  // The base handler runs first. The clicked cell is then made current, so the popup acts on the
  // row under the mouse. A click on empty space still emits popupRequested and leaves the current
  // row as it was.
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::RightButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) setCurrentIndex(index);
    emit popupRequested(event->globalPosition().toPoint());
  }
}

}  // namespace braxel::ui
