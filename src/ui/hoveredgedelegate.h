#pragma once
// Draws a raised edge round the row under the mouse of an item view, the way
// the launcher's picture buttons rise while the mouse is over them; the row
// the mouse left is repainted flat.

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace wv {

class HoverEdgeDelegate final : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Sets itself on the view and follows the mouse over its viewport.
    explicit HoverEdgeDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The row under the mouse, or an invalid index.
    QModelIndex hoveredIndex() const { return m_hovered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The index's row from side to side of the viewport.
    QRect band(const QModelIndex& index) const;
    void hover(const QModelIndex& index);

    // The view while it is still one: its viewport sends events while the
    // view is being destroyed, when only its QWidget part is left.
    QAbstractItemView* liveView() const;

    QAbstractItemView* m_view;
    QObject* m_viewObject;
    QWidget* m_viewport;
    QPersistentModelIndex m_hovered;
};

} // namespace wv
