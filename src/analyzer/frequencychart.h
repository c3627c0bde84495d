#pragma once
// A small horizontal bar chart of the most frequent words, beside the
// frequency list: a reader sees at a glance which words dominate the text.

#include "analyzer/langanalyzer.h"

#include <QWidget>

namespace wv {

class FrequencyChart final : public QWidget {
    Q_OBJECT
public:
    explicit FrequencyChart(QWidget* parent = nullptr);
    // The first words of the list (most frequent first) are drawn.
    void setWords(const QList<WordCount>& words);
    const QList<WordCount>& words() const { return m_words; }
    static constexpr int MaxBars = 10;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<WordCount> m_words;
};

} // namespace wv
