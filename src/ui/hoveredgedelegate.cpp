#include "ui/hoveredgedelegate.h"

#include <QAbstractItemView>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <qdrawutil.h>

namespace wv {

HoverEdgeDelegate::HoverEdgeDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_viewObject(view)
    , m_viewport(view->viewport())
{
    view->setItemDelegate(this);
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
    // A scroll moves another row under a mouse that stands still.
    const auto followScroll = [this] {
        if (liveView() && m_viewport->underMouse())
            hover(m_view->indexAt(m_viewport->mapFromGlobal(QCursor::pos())));
    };
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, followScroll);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, followScroll);
}

QRect HoverEdgeDelegate::band(const QModelIndex& index) const
{
    QRect rect = m_view->visualRect(index);
    if (rect.isValid()) {
        rect.setLeft(std::min(rect.left(), 0));
        rect.setRight(std::max(rect.right(), m_view->viewport()->width() - 1));
    }
    return rect;
}

void HoverEdgeDelegate::hover(const QModelIndex& index)
{
    if (index == m_hovered)
        return;
    // The item views repaint only an item's own rectangle, which for a
    // short phrase ends where its text does.
    if (m_hovered.isValid())
        m_view->viewport()->update(band(m_hovered));
    m_hovered = index;
    if (m_hovered.isValid())
        m_view->viewport()->update(band(m_hovered));
}

QAbstractItemView* HoverEdgeDelegate::liveView() const
{
    // The meta-object call follows the object's type as it stands now.
    return qobject_cast<QAbstractItemView*>(m_viewObject);
}

bool HoverEdgeDelegate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave)) {
        if (!liveView())
            m_hovered = QModelIndex();
        else if (event->type() == QEvent::MouseMove)
            hover(m_view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        else
            hover(QModelIndex());
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

void HoverEdgeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem flat = option;
    // The view's own hover look (some styles tint the row) gives way to the edge.
    flat.state &= ~QStyle::State_MouseOver;
    QStyledItemDelegate::paint(painter, flat, index);
    if (!m_hovered.isValid() || index != m_hovered || !(option.state & QStyle::State_Enabled))
        return;
    painter->save();
    // Two lines each side, light above and left, shadow below and right: on a
    // white list the shadow is what shows.
    qDrawWinPanel(painter, band(index), option.palette, false);
    painter->restore();
}

} // namespace wv
