/*
 * Counts the distinct words of a text and sorts them by how often they occur, then derives totals
 * or filters out words the synonym index knows. TallyWords normalises the text once, splits it at
 * single blanks and keys a hash by views into that normalised copy, so each word is copied only
 * when first seen. A counting sort then orders the words by count without disturbing
 * first-occurrence order within a count. The local report helper throttles the cancellable
 * progress callback for both loops.
 */
#include "editor/wordtally.h"

#include "analyzer/langanalyzer.h"
#include "engine/tokenizer.h"
#include "synonyms/synonymindex.h"

#include <QHash>
#include <QStringView>

namespace wv {

namespace {

constexpr qint64 ProgressStep = 4096;

bool report(const TallyProgress& progress, qint64 done, qint64 total, const QString& caption)
{
    // Passes only every 4096th step and the last one; with 10000 words the callback runs at 4096,
    // 8192 and 10000, and any other step counts as "go on".
    if (!progress || (done % ProgressStep != 0 && done != total))
        return true;
    return progress(done, total, caption);
}

} // namespace

std::optional<QList<TalliedWord>> TallyWords(const QString& text, const TallyProgress& progress)
{
    const QString form = NormalizeForLookup(text, Apostrophes::AsWritten).trimmed();
    if (progress && !progress(0, 1, QStringLiteral("Loading words...")))
        return std::nullopt;
    const QList<QStringView> words = QStringView(form).split(u' ', Qt::SkipEmptyParts);
    const qint64 total = words.size();

    // First occurrence order, one hash look-up per word.
    QList<TalliedWord> distinct;
    // The keys are views into form, which lives until the function returns, so they stay valid for
    // every look-up.
    QHash<QStringView, int> where;
    where.reserve(qsizetype(std::min<qint64>(total, 1 << 20)));
    for (qint64 i = 0; i < total; ++i) {
        const QStringView w = words[i].trimmed();
        if (w.size() >= 2) {
            const auto it = where.constFind(w);
            if (it == where.constEnd()) {
                where.insert(w, int(distinct.size()));
                distinct.append({w.toString(), 1});
            } else {
                ++distinct[*it].count;
            }
        }
        if (!report(progress, i + 1, total, QStringLiteral("Erasing repeats...")))
            return std::nullopt;
    }

    // Counting sort by count, highest first; a bucket keeps text order.
    if (progress && !progress(0, 1, QStringLiteral("Sorting...")))
        return std::nullopt;
    int highest = 0;
    for (const TalliedWord& t : distinct)
        highest = std::max(highest, t.count);
    // Bucket b holds count highest - b + 1, shifted by one so the prefix sums below give each
    // bucket's start. With counts {1, 3, 1}: highest 3, start becomes [0,1,0,2,0], then
    // [0,1,1,3,3]; the 3 goes to slot 0 and the two 1s to slots 1 and 2.
    QList<int> start(highest + 2, 0);
    for (const TalliedWord& t : distinct)
        ++start[highest - t.count + 1];
    for (int c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    QList<TalliedWord> sorted(distinct.size());
    // Walking distinct in order keeps each bucket in first-occurrence order; the words are moved,
    // so distinct is left hollow.
    for (TalliedWord& t : distinct)
        sorted[start[highest - t.count]++] = std::move(t);
    if (progress && !progress(1, 1, QStringLiteral("Sorting...")))
        return std::nullopt;
    return sorted;
}

TallyFigures tallyFigures(const QList<TalliedWord>& tally)
{
    TallyFigures f;
    for (const TalliedWord& t : tally)
        f.totalWords += t.count;
    f.uniqueWords = tally.size();
    // With no words the ratio stays 0 instead of dividing by zero; 2 distinct words over 3
    // occurrences give about 0.67.
    f.uniqueWordRatio = f.totalWords > 0 ? roundHalfEven(double(f.uniqueWords) / double(f.totalWords), 2) : 0.0;
    return f;
}

std::optional<QList<TalliedWord>> wordsWithoutEntry(const QList<TalliedWord>& tally, const SynonymIndex& index,
                                                    const TallyProgress& progress)
{
    QList<TalliedWord> without;
    const qint64 total = tally.size();
    for (qint64 i = 0; i < total; ++i) {
        const TalliedWord& t = tally[i];
        // Only the trimmed word is looked up; the entry kept in without is the untrimmed original.
        if (!index.lookupEntry(t.word.trimmed()))
            without.append(t);
        if (!report(progress, i + 1, total, QStringLiteral("Erasing no synonyms...")))
            return std::nullopt;
    }
    return without;
}

} // namespace wv
