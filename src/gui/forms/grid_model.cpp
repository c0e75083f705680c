/*
 * Exposes a grid's shown rows as a one-column table read in place through a stored pointer, so the
 * grid must stay alive while the model points at it. follow and showGrid reset attached views, and
 * the stored rows revision decides whether follow resets at all.
 */
#include "grid_model.h"

#include "controls.h"

namespace vantor::gui {

GridModel::GridModel(const Grid &grid, QObject *parent)
    : QAbstractTableModel(parent)
    , m_grid(&grid)
    , m_revision(grid.rowsRevision())
{
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_grid->shownRows().size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const std::vector<std::string> &rows = m_grid->shownRows();
    if (role != Qt::DisplayRole || index.column() != 0 || index.row() < 0
        || index.row() >= static_cast<int>(rows.size()))
        return {};
    // Counted only after the range checks, so only rows actually returned add to the total.
    ++m_rowsRead;
    return QString::fromStdString(rows[static_cast<std::size_t>(index.row())]);
}

void GridModel::follow()
{
    if (m_grid->rowsRevision() == m_revision)
        return;
    m_revision = m_grid->rowsRevision();
    beginResetModel();
    endResetModel();
}

void GridModel::showGrid(const Grid &grid)
{
    beginResetModel();
    m_grid = &grid;
    m_revision = grid.rowsRevision();
    endResetModel();
}

} // namespace vantor::gui
