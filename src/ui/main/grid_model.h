// SPDX-License-Identifier: GPL-3.0-or-later
// The job grid fgToDo and the log grid fgLog as Qt models and views over the session's Grid: row
// 0 of the Grid is the view's header, Grid row r is view row r - 1. No widget per cell, so a job
// of 40 000 rows costs nothing to show.
#pragma once

#include <QAbstractTableModel>
#include <QTableView>

#include "engine/grid.h"

namespace braxel::ui {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `centred` lists the columns whose cells are centred; `passColumn` shows the pass and fail
  // pictures instead of its text (-1: none).
  GridModel(Grid& grid, std::vector<int> centred, int passColumn, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Brings the views up to the Grid's state after it changed: rows added or removed at the end,
  // every cell and the header repainted. Cheap for any size: views repaint only what they show.
  void Sync();

  Grid& grid() { return grid_; }
  int passColumn() const { return passColumn_; }

 private:
  Grid& grid_;
  std::vector<int> centred_;
  int passColumn_;
  int shownRows_ = 0;
};

// A grid view: whole rows selected, the Grid's current row kept as the view's current row.
class GridView : public QTableView {
  Q_OBJECT
 public:
  GridView(GridModel* model, const char* objectName, QWidget* parent = nullptr);
  // Makes Grid row `row` current and selected whole (without a rowEntered signal); scrolls it into
  // view with the row two above it at the top when it was not visible.
  void SelectGridRow(int row);
  GridModel* gridModel() const { return model_; }

 signals:
  // The user entered a cell (of another row or column) of Grid row `row`.
  void rowEntered(int row);
  void popupRequested(const QPoint& globalPosition);
  // Keys of the job grid: Ctrl+U, Ctrl+D and Delete.
  void moveUpKey();
  void moveDownKey();
  void deleteKey();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  GridModel* model_;
  bool selecting_ = false;
};

}  // namespace braxel::ui
