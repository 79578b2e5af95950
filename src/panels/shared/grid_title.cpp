/*
 * Keeps a grid's header in step with its hidden row 0. The header items are rebuilt from row 0 at
 * setup, and again whenever a data change begins at row 0.
 */
#include "panels/shared/grid_title.h"

#include <QHeaderView>

namespace {

void showTitles(QTableWidget* grid)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        // With no rows, or an empty cell, the title is blank.
        const QTableWidgetItem* title = grid->rowCount() > 0 ? grid->item(0, c) : nullptr;
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(title ? title->text() : QString()));
    }
}

} // namespace

void KeepTitleRowInView(QTableWidget* grid)
{
    grid->setProperty("titleRow", true); // the translation still writes row 0
    grid->horizontalHeader()->show();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setRowHidden(0, true);
    showTitles(grid);
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid,
                     [grid](const QModelIndex& from, const QModelIndex&) {
                         // Only ranges that begin at row 0 rebuild the titles, so a change
                         // starting lower never touches them.
                         if (from.row() == 0)
                             showTitles(grid);
                     });
    // A grid emptied down to its title row keeps the title row hidden.
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, grid, [grid] { grid->setRowHidden(0, true); });
}
