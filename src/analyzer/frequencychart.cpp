/*
 * A widget that draws up to MaxBars words as horizontal bars, with the word on the left and its
 * count after the bar. setWords keeps the first entries of the list it is given and schedules a
 * repaint. paintEvent works out label, bar and count sizes from the widget's current size on every
 * paint, so the chart follows resizing.
 */
#include "analyzer/frequencychart.h"

#include <QPainter>

namespace wv {

FrequencyChart::FrequencyChart(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void FrequencyChart::setWords(const QList<WordCount>& words)
{
    // The list is not sorted here; the caller is expected to pass the most frequent words first.
    m_words = words.mid(0, MaxBars);
    setToolTip(m_words.isEmpty() ? QString() : tr("The %n most frequent words", nullptr, int(m_words.size())));
    update();
}

QSize FrequencyChart::sizeHint() const
{
    return {260, 160};
}

void FrequencyChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().base());
    if (m_words.isEmpty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect(), Qt::AlignCenter, tr("No words counted yet"));
        return;
    }
    const QFontMetrics fm(font());
    int labelWidth = 0;
    int countWidth = 0;
    // top starts at 1, so the bar length division below never divides by zero, even when every
    // count is 0.
    int top = 1;
    for (const WordCount& w : m_words) {
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(w.word));
        countWidth = std::max(countWidth, fm.horizontalAdvance(QString::number(w.count)));
        top = std::max(top, w.count);
    }
    // Labels take at most half the width; longer words are elided.
    labelWidth = std::min(labelWidth, width() / 2);
    const int margin = 6;
    const int rowHeight = std::max(1, (height() - 2 * margin) / int(m_words.size()));
    const int barLeft = margin + labelWidth + margin;
    const int barSpace = std::max(1, width() - barLeft - countWidth - 2 * margin);
    const QColor bar = palette().color(QPalette::Highlight);
    for (int i = 0; i < m_words.size(); ++i) {
        const WordCount& w = m_words[i];
        const int y = margin + i * rowHeight;
        const QRect labelRect(margin, y, labelWidth, rowHeight);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(labelRect, Qt::AlignRight | Qt::AlignVCenter, fm.elidedText(w.word, Qt::ElideRight, labelWidth));
        // A bar's length is its share of the largest count. With barSpace 200, a top of 50 and a
        // count of 20, the bar is 80 px long; 2 px is the floor, so a small count still shows.
        const int length = std::max(2, int(double(barSpace) * w.count / top));
        const QRectF barRect(barLeft, y + rowHeight * 0.18, length, rowHeight * 0.64);
        p.setPen(Qt::NoPen);
        // Each later bar is a lighter shade: the second uses lighter(121), the third lighter(127).
        p.setBrush(i == 0 ? bar : bar.lighter(115 + 6 * i));
        p.drawRoundedRect(barRect, 2, 2);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(barLeft + length + 4, y, countWidth + margin, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::number(w.count));
    }
}

} // namespace wv
