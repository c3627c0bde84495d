/*
 * Keeps every phrase as one QString in a vector and presents it to Qt views as a flat list model.
 * A bulk run brackets its appends between beginFill and endFill: the model is reset once, and
 * rowCount reports zero while the flag is up. Single edits emit the matching insert, remove, move
 * or change signals instead. Every save goes through write, which pulls blocks of about a megabyte
 * from a callback into a QSaveFile. planSubset sizes an evenly spaced sample, and subsetOf takes
 * it from the list.
 */
#include "phrasegen/phraselist.h"

#include "engine/patterns.h"

#include <QSaveFile>
#include <cmath>
#include <functional>

namespace wv {

PhraseListModel::PhraseListModel(QObject* parent) : QAbstractListModel(parent) {}

int PhraseListModel::rowCount(const QModelIndex& parent) const
{
    // While m_filling is set the vector grows without signals, so views that ask between
    // beginResetModel and endResetModel see no rows rather than a half-built list.
    return parent.isValid() || m_filling ? 0 : int(m_phrases.size());
}

QVariant PhraseListModel::data(const QModelIndex& index, int role) const
{
    // Rows at or past count() and any row during a fill give an empty QVariant.
    if (!index.isValid() || index.row() >= count() || m_filling)
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_phrases[size_t(index.row())];
    if (role == Qt::ToolTipRole)
        return QStringLiteral("Phrase position : %1").arg(index.row() + 1);
    return {};
}

QStringList PhraseListModel::toStringList() const
{
    QStringList out;
    out.reserve(count());
    for (const QString& p : m_phrases)
        out << p;
    return out;
}

void PhraseListModel::clear()
{
    beginResetModel();
    m_phrases.clear();
    // A cleared list of a million phrases would otherwise keep its capacity.
    m_phrases.shrink_to_fit();
    endResetModel();
}

void PhraseListModel::beginFill()
{
    // The reset opens before the flag is set, and endFill clears the flag before closing it, so
    // views re-query a true row count. Every beginFill needs its endFill.
    beginResetModel();
    m_filling = true;
}

void PhraseListModel::appendDuringFill(std::string_view utf8)
{
    // Emits nothing; views learn of these rows only through the reset that endFill closes.
    m_phrases.push_back(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

void PhraseListModel::endFill()
{
    m_filling = false;
    endResetModel();
}

void PhraseListModel::append(const QString& phrase)
{
    // The new row is inserted at position count(), after the last row.
    beginInsertRows({}, count(), count());
    m_phrases.push_back(phrase);
    endInsertRows();
}

void PhraseListModel::setPhrase(int row, const QString& phrase)
{
    if (row < 0 || row >= count())
        return;
    m_phrases[size_t(row)] = phrase;
    emit dataChanged(index(row), index(row));
}

void PhraseListModel::removePhrase(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_phrases.erase(m_phrases.begin() + row);
    endRemoveRows();
}

bool PhraseListModel::movePhrase(int row, int delta)
{
    const int to = row + delta;
    if (row < 0 || row >= count() || to < 0 || to >= count() || delta == 0)
        return false;
    // Qt's destination is the row before which the moved row lands. Moving row 2 down (delta +1)
    // gives to 3 and destination 4; moving it up gives destination 1. For a neighbour this is the
    // same as the swap below.
    beginMoveRows({}, row, row, {}, delta > 0 ? to + 1 : to);
    std::swap(m_phrases[size_t(row)], m_phrases[size_t(to)]);
    endMoveRows();
    return true;
}

int PhraseListModel::indexOf(const QString& phrase) const
{
    for (size_t i = 0; i < m_phrases.size(); ++i)
        if (m_phrases[i] == phrase)
            return int(i);
    return -1;
}

void PhraseListModel::replaceAll(std::vector<QString> phrases)
{
    beginResetModel();
    m_phrases = std::move(phrases);
    endResetModel();
}

bool PhraseListModel::write(const QString& path, const std::function<bool(QByteArray&)>& fill, QString* error) const
{
    // QSaveFile writes to a temporary file and replaces path only on commit, so a failed save
    // leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray block;
    bool more = true;
    // fill returns true while phrases remain. A short write stops the loop with more still set. If
    // the short write is the last block, QSaveFile records the write error and commit fails.
    while (more) {
        block.clear();
        more = fill(block);
        if (file.write(block) != block.size())
            break;
    }
    if (more || !file.commit()) {
        if (error)
            *error = file.errorString();
        // Drops the temporary file. The error text is taken first, before cancelWriting can change
        // it.
        file.cancelWriting();
        return false;
    }
    return true;
}

namespace {
// A soft limit: the size is checked before each phrase is added, so a block can go past it by one
// phrase.
constexpr qsizetype BlockBytes = 1 << 20;
}

bool PhraseListModel::saveLines(const QString& path, QString* error) const
{
    return saveEvery(path, 1, error);
}

bool PhraseListModel::saveEvery(const QString& path, int interval, QString* error) const
{
    size_t next = 0;
    // An interval of 0 or below is treated as 1. An interval of 3 writes positions 0, 3, 6 and so
    // on.
    const size_t step = size_t(std::max(1, interval));
    return write(path, [&](QByteArray& block) {
        while (next < m_phrases.size() && block.size() < BlockBytes) {
            block += m_phrases[next].toUtf8();
            block += "\r\n";
            next += step;
        }
        return next < m_phrases.size();
    }, error);
}

bool PhraseListModel::saveParagraphs(const QString& path, int perPhrases, QString* error) const
{
    size_t next = 0;
    const size_t group = size_t(std::max(1, perPhrases));
    return write(path, [&](QByteArray& block) {
        while (next < m_phrases.size() && block.size() < BlockBytes) {
            block += m_phrases[next].toUtf8();
            block += ' ';
            ++next;
            // With a group of 3 and 7 phrases, the breaks come after phrases 3, 6 and 7, so a
            // short last group still ends with the empty line.
            if (next % group == 0 || next == m_phrases.size())
                block += "\r\n\r\n";
        }
        return next < m_phrases.size();
    }, error);
}

SubsetPlan planSubset(int count, double typed)
{
    SubsetPlan plan;
    // Negative input counts as its absolute value. The cap at 2^30 keeps the int conversion from
    // overflowing.
    const int n = int(std::min<long long>(std::llabs(roundHalfEven(typed)), 1 << 30));
    // With a count of 10, n may be at most 5; a larger n, or 0, leaves ok false.
    if (n == 0 || double(n) > double(count) / 2.0)
        return plan;
    plan.ok = true;
    plan.size = n;
    const double ratio = double(count) / double(n);
    // Example: count 10, n 3 gives ratio 3.333, shown 3.33 and a rounded value of 3; since 3.33 >
    // 3, the interval becomes 4. With n 4 the ratio is 2.5, which rounds half-even to 2, so the
    // interval becomes 3.
    plan.shownInterval = std::round(ratio * 100.0) / 100.0;
    plan.interval = int(roundHalfEven(ratio));
    if (plan.shownInterval > double(plan.interval))
        plan.interval += 1;
    plan.interval = std::max(1, plan.interval);
    return plan;
}

std::vector<QString> subsetOf(const PhraseListModel& list, const SubsetPlan& plan)
{
    std::vector<QString> out;
    if (!plan.ok)
        return out;
    // An empty phrase still uses up its position, so the result can be shorter than plan.size.
    // With count 10 and interval 4, positions 0, 4 and 8 are read.
    for (int i = 0; i < list.count() && int(out.size()) < plan.size; i += plan.interval)
        if (!list.at(i).isEmpty())
            out.push_back(list.at(i));
    return out;
}

} // namespace wv
