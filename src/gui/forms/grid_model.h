#pragma once

#include <QAbstractTableModel>

#include <cstdint>

namespace vantor {
class Grid;
}

namespace vantor::gui {

// The rows of a grid of the control model as a table of one column, read where they lie
// (the recipe table's names): nothing is copied, a view reads only the rows it paints,
// and the model is reset only when the grid's rows revision has grown.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    GridModel(const Grid &grid, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // After an event: tells the views when the grid shows other rows.
    void follow();
    // The same grid of another station, which stands where this one stood.
    void showGrid(const Grid &grid);
    // How many rows have been read, for checking that a step costs the same at any size.
    std::uint64_t rowsRead() const { return m_rowsRead; }

private:
    const Grid *m_grid;
    std::uint64_t m_revision;
    mutable std::uint64_t m_rowsRead = 0;
};

} // namespace vantor::gui
