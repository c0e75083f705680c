/*
 * Paints a one-column list from column 0 of a model: a lowered border, a raised bold title cell,
 * then rows from m_first on, with the current row highlighted. A model change, resize, metric
 * change or current-row change runs scrollToCurrent, which asks GridRows for the first row to show
 * from the visible row count, the current row, the row count and the old first row. setRows shows
 * a QStringListModel the grid owns. A press and a release are matched by row, so a tap emits
 * rowClicked without changing the current row.
 */
#include "data_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStringListModel>

#include "bevel.h"
#include "grid_rows.h"
#include "theme.h"

namespace vantor::instruments {

namespace {

constexpr int borderWidth = 2;
constexpr int cellPadding = 4;

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , m_textColor(Theme::standard().color("clLime"))
    , m_titleColor(Theme::standard().face())
{
    // It fills its whole rectangle: a step of the cursor repaints the grid alone.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DataGrid::setModel(QAbstractItemModel *model)
{
    if (model == m_model)
        return;
    // Drops every connection from the old model to this grid, so a replaced model no longer
    // triggers repaints.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::rowsChanged);
        connect(model, &QAbstractItemModel::layoutChanged, this, &DataGrid::rowsChanged);
        connect(model, &QAbstractItemModel::rowsInserted, this, &DataGrid::rowsChanged);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &DataGrid::rowsChanged);
        connect(model, &QAbstractItemModel::dataChanged, this, &DataGrid::rowsChanged);
    }
    // Also runs for a null model, so the scroll position and the picture follow a row count of
    // zero.
    rowsChanged();
}

QStringList DataGrid::rows() const
{
    QStringList out;
    for (int row = 0; row < rowCount(); ++row)
        out.append(m_model->index(row, 0).data().toString());
    return out;
}

void DataGrid::setRows(const QStringList &rows)
{
    // The own model is made once and reused; the early return skips a reset when it is already
    // shown with the same rows.
    if (!m_ownRows)
        m_ownRows = new QStringListModel(this);
    else if (m_model == m_ownRows && m_ownRows->stringList() == rows)
        return;
    m_ownRows->setStringList(rows);
    setModel(m_ownRows);
}

void DataGrid::rowsChanged()
{
    scrollToCurrent();
    update();
}

int DataGrid::rowCount() const
{
    // m_model is a QPointer, so a deleted model reads as null and gives zero rows.
    return m_model ? m_model->rowCount() : 0;
}

void DataGrid::setCurrentRow(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    scrollToCurrent();
    update();
}

void DataGrid::setTitle(const QString &text)
{
    if (text == m_title)
        return;
    m_title = text;
    update();
}

void DataGrid::setTextColor(const QColor &c)
{
    if (c == m_textColor)
        return;
    m_textColor = c;
    update();
}

void DataGrid::setTitleColor(const QColor &c)
{
    if (c == m_titleColor)
        return;
    m_titleColor = c;
    update();
}

void DataGrid::setMetric(int &field, int px)
{
    // At least one pixel: visibleRows and rowAt divide by the row height.
    px = qMax(px, 1);
    if (px == field)
        return;
    field = px;
    scrollToCurrent();
    updateGeometry();
    update();
}

QRect DataGrid::cells() const
{
    return rect().adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
}

int DataGrid::visibleRows() const
{
    // The title takes one row's height and at least one row is counted; 228 pixels of cells at
    // height 28 give 228/28 = 8, minus 1, so 7 rows.
    return qMax(1, cells().height() / m_rowHeight - 1);
}

int DataGrid::rowAt(const QPoint &pos) const
{
    const QRect area = cells();
    if (!area.contains(pos))
        return -1;
    // The title takes the first row's height; the row under it is the first one shown.
    const int shown = (pos.y() - area.top()) / m_rowHeight - 1;
    const int row = m_first + shown;
    return shown >= 0 && row < rowCount() ? row : -1;
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // -1 when the press lands on the title, the border or below the last row.
    m_pressedRow = rowAt(event->position().toPoint());
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the check, so a release without a matching press emits nothing.
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    // A finger that slides onto another row has chosen nothing.
    if (pressed >= 0 && rowAt(event->position().toPoint()) == pressed)
        emit rowClicked(pressed);
}

void DataGrid::scrollToCurrent()
{
    m_first = GridRows(visibleRows()).firstShown(m_current, rowCount(), m_first);
}

void DataGrid::resizeEvent(QResizeEvent *)
{
    scrollToCurrent();
}

QSize DataGrid::sizeHint() const
{
    // Room for eight rows, the title included.
    return {m_columnWidth + 2 * borderWidth, 8 * m_rowHeight + 2 * borderWidth};
}

QSize DataGrid::minimumSizeHint() const
{
    // Room for the title and one row.
    return {4 * cellPadding + 2 * borderWidth, 2 * m_rowHeight + 2 * borderWidth};
}

void DataGrid::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), theme.displayBackground());
    const QRect area = paintBevel(p, rect(), BevelKind::Lowered, borderWidth, theme);
    // Rows that reach past the bottom are cut at the inside of the border.
    p.setClipRect(area);

    QRect cell(area.left(), area.top(), m_columnWidth, m_rowHeight);
    p.fillRect(cell, m_titleColor);
    paintBevel(p, cell, BevelKind::Raised, 1, theme);
    QFont bold = font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(theme.text());
    p.drawText(cell, Qt::AlignCenter, m_title);

    p.setFont(font());
    // One row beyond visibleRows is painted, so a partly visible last row still shows, cut by the
    // clip.
    const int last = qMin(rowCount(), m_first + visibleRows() + 1);
    for (int row = m_first; row < last; ++row) {
        // The first step moves the cell from the title to the first shown row.
        cell.translate(0, m_rowHeight);
        QColor text = m_textColor;
        if (row == m_current) {
            p.fillRect(cell, theme.highlight());
            text = theme.highlightedText();
        }
        // A disabled grid draws every row in the disabled colour; the highlight fill stays.
        p.setPen(isEnabled() ? text : theme.disabledText());
        p.drawText(cell.adjusted(cellPadding, 0, -cellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_model->index(row, 0).data().toString());
    }
}

} // namespace vantor::instruments
