#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QStringListModel;

namespace vantor::instruments {

// A read-only list of one titled column with whole-row selection: the current row is
// always highlighted and always scrolled into view. The rows come from column 0 of a
// model, of which it reads only the rows it paints. A touch on a row emits rowClicked()
// and leaves the current row to whoever owns it.
class DataGrid : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *model READ model WRITE setModel)
    Q_PROPERTY(QStringList rows READ rows WRITE setRows)
    Q_PROPERTY(int currentRow READ currentRow WRITE setCurrentRow)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(int columnWidth READ columnWidth WRITE setColumnWidth)
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor titleColor READ titleColor WRITE setTitleColor)
    Q_PROPERTY(int firstShownRow READ firstShownRow)

public:
    explicit DataGrid(QWidget *parent = nullptr);

    QAbstractItemModel *model() const { return m_model; }
    void setModel(QAbstractItemModel *model);
    // Every row's text; `setRows` shows a list of its own instead of a model.
    QStringList rows() const;
    void setRows(const QStringList &rows);
    // -1: no current row.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    QString title() const { return m_title; }
    void setTitle(const QString &text);
    int columnWidth() const { return m_columnWidth; }
    void setColumnWidth(int px) { setMetric(m_columnWidth, px); }
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int px) { setMetric(m_rowHeight, px); }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &c);
    // The title cell's face.
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor &c);
    int firstShownRow() const { return m_first; }
    // Rows that fit under the title.
    int visibleRows() const;
    // The row shown at `pos`; -1 on the title, the border or below the last row.
    int rowAt(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A finger pressed and lifted on the same row.
    void rowClicked(int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setMetric(int &field, int px);
    void rowsChanged();
    void scrollToCurrent();
    int rowCount() const;
    QRect cells() const;

    QPointer<QAbstractItemModel> m_model;
    QStringListModel *m_ownRows = nullptr;
    int m_current = -1;
    int m_first = 0;
    int m_pressedRow = -1;
    QString m_title;
    int m_columnWidth = 200;
    int m_rowHeight = 28;
    QColor m_textColor;
    QColor m_titleColor;
};

} // namespace vantor::instruments
