#include "data_grid.h"

#include <QPainter>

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
}

void DataGrid::setRows(const QStringList &rows)
{
    if (rows == m_rows)
        return;
    m_rows = rows;
    scrollToCurrent();
    update();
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
    return qMax(1, cells().height() / m_rowHeight - 1);
}

void DataGrid::scrollToCurrent()
{
    m_first
        = GridRows(visibleRows()).firstShown(m_current, static_cast<int>(m_rows.size()), m_first);
}

void DataGrid::resizeEvent(QResizeEvent *)
{
    scrollToCurrent();
}

QSize DataGrid::sizeHint() const
{
    return {m_columnWidth + 2 * borderWidth, 8 * m_rowHeight + 2 * borderWidth};
}

QSize DataGrid::minimumSizeHint() const
{
    return {4 * cellPadding + 2 * borderWidth, 2 * m_rowHeight + 2 * borderWidth};
}

void DataGrid::paintEvent(QPaintEvent *)
{
    const Theme &theme = Theme::standard();
    QPainter p(this);
    p.fillRect(rect(), theme.displayBackground());
    const QRect area = paintBevel(p, rect(), BevelKind::Lowered, borderWidth, theme);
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
    const int last = qMin(static_cast<int>(m_rows.size()), m_first + visibleRows() + 1);
    for (int row = m_first; row < last; ++row) {
        cell.translate(0, m_rowHeight);
        QColor text = m_textColor;
        if (row == m_current) {
            p.fillRect(cell, theme.highlight());
            text = theme.highlightedText();
        }
        p.setPen(isEnabled() ? text : theme.disabledText());
        p.drawText(cell.adjusted(cellPadding, 0, -cellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   m_rows.at(row));
    }
}

} // namespace vantor::instruments
