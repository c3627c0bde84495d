#pragma once
// The record of the last synonymizing run, one entry per token (automatic
// run) or phrase (step by step). An entry starts as the token; the entry of a
// replaced one becomes start & "!" & entry & Chr(1) & replacement, start being
// the 0-based offset in the document's plain text (CR LF counting two) at
// which the replacement begins. Change highlighting reads it back.

#include "engine/tokenizer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace wv {

class ReplacementTrail {
public:
    static constexpr QChar Separator = QChar(1);

    ReplacementTrail() = default;
    explicit ReplacementTrail(QStringList entries);
    // The tokens of a text without copying them: entry i is the text of span i.
    ReplacementTrail(QString text, std::vector<TokenSpan> spans);

    qsizetype size() const;
    // The token places it was made from (empty when made from a list).
    const std::vector<TokenSpan>& tokenSpans() const { return m_spans; }
    bool isEmpty() const { return size() == 0; }
    QString entry(qsizetype index) const;
    QStringList entries() const;

    // Room for this many replacements (a long run records one a token at most).
    void reserveReplacements(qsizetype count) { m_changes.reserve(size_t(std::max<qsizetype>(count, 0))); }
    // Entry index becomes start & "!" & replaced & Chr(1) & replacement, where
    // replaced is the entry itself unless the replaced text is given: a span of
    // several tokens is recorded at its first token, and its mark should read
    // "ice cream->gelato", not "ice->gelato". An entry replaced again keeps the
    // text it replaced first ("house->abode" after house, home, abode), so it
    // never nests one entry in another.
    void recordReplacement(qsizetype index, qsizetype start, const QString& replacement,
                           const QString& replaced = {});

    static QString formatEntry(qsizetype start, const QString& entry, const QString& replacement);

    // A replaced entry as change highlighting reads it: n before the first
    // "!", the replaced text between that "!" and the last Chr(1), the
    // replacement after it.
    struct Replacement {
        qsizetype start = 0;
        QString replaced;
        QString replacement;
        bool operator==(const Replacement&) const = default;
    };
    // Nothing for an entry without Chr(1) (not replaced) or without "!".
    static std::optional<Replacement> parseEntry(const QString& entry);

    // The replaced entries in index order, with their index.
    QList<std::pair<qsizetype, Replacement>> replacements() const;

private:
    // A replacement, kept apart and written out when an entry is read.
    struct Change {
        qsizetype index = 0;
        qsizetype start = 0;
        QString replacement;
        QString replaced; // empty: the entry
    };
    QString originalEntry(qsizetype index) const;
    const Change* changeOf(qsizetype index) const;
    static QString format(const Change& change, const QString& entry);

    QStringList m_list; // entries given as a list
    QString m_text; // or tokens as spans of a text
    std::vector<TokenSpan> m_spans;
    bool m_fromSpans = false;
    std::vector<Change> m_changes; // by index
};

} // namespace wv
