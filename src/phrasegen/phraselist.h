#pragma once
// The list of generated phrases as a model: a million rows cost one string
// each and a view shows only what is on screen. Also the list's file
// outputs (lines, paragraphs, subsets), written as they are read.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

namespace wv {

class PhraseListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PhraseListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return int(m_phrases.size()); }
    const QString& at(int row) const { return m_phrases[size_t(row)]; }
    QStringList toStringList() const;

    void clear();
    // A run appends many phrases between beginFill and endFill; views hear
    // of them once, at the end.
    void beginFill();
    void appendDuringFill(std::string_view utf8);
    void endFill();

    void append(const QString& phrase);
    void setPhrase(int row, const QString& phrase);
    void removePhrase(int row);
    // Moves the phrase one place up (-1) or down (+1); false at either end.
    bool movePhrase(int row, int delta);
    // Exact, case-sensitive; -1 when absent.
    int indexOf(const QString& phrase) const;
    void replaceAll(std::vector<QString> phrases);

    // Every phrase on its own line (CR LF). False with a reason on failure.
    bool saveLines(const QString& path, QString* error = nullptr) const;
    // Groups of perPhrases phrases, each phrase followed by a space, each
    // group by a line break and an empty line.
    bool saveParagraphs(const QString& path, int perPhrases, QString* error = nullptr) const;
    // The phrases at positions 0, interval, 2*interval, ... on their own lines.
    bool saveEvery(const QString& path, int interval, QString* error = nullptr) const;

private:
    bool write(const QString& path, const std::function<bool(QByteArray&)>& fill, QString* error) const;

    std::vector<QString> m_phrases;
    bool m_filling = false;
};

// The subset: n the rounded absolute value typed, refused when 0 or above
// half the count; the interval is count / n rounded, plus 1 when the
// two-decimal figure is above that.
struct SubsetPlan
{
    bool ok = false;
    int size = 0;
    int interval = 0;
    double shownInterval = 0; // count / n to two decimals
};
SubsetPlan planSubset(int count, double typed);
// The first `size` phrases at positions 0, interval, ... with empty ones left out.
std::vector<QString> subsetOf(const PhraseListModel& list, const SubsetPlan& plan);

} // namespace wv
