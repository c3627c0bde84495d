#pragma once
// What the bundled thesaurus knows beyond the ten slot tables: for a word as
// it is tagged in its sentence (word class and inflection), the synonyms that
// read as the same kind of word, already inflected like it, best first; and
// the multi-word expressions (set phrases, phrasal verbs) that must not be
// broken by replacing one of their words. It lives in side tables of the
// bundled database; a user's own words have no entry here.

#include "engine/postag.h"
#include "shell/wordhash.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <deque>
#include <memory>
#include <vector>

namespace wv {

class Database;
class SnapshotFile;
class SnapshotWriter;

// What SenseIndex::inSetPhrase works out for each word and tag.
class PhraseWordCache {
private:
    friend class SenseIndex;
    struct Word {
        QByteArray surface, base, generic; // as written, base form, a possessive as "one's"
        bool surfaceStarts = false, baseStarts = false; // a phrase may begin with it
        bool baseIsSurface = true, genericIsSurface = true;
    };
    // Tag, then the word as written: its place in m_words, which never moves
    // a word, so a sentence's words are read where they are.
    WordTable<qsizetype> m_index;
    std::deque<Word> m_words;
    std::vector<const Word*> m_sentence; // the words of the sentence being read
    std::vector<quint32> m_sentenceIds; // their places in m_words
    // What the table says of a phrase's first two words, by their places
    // and the variant read: most phrase starts end there, and word pairs
    // repeat. Direct-mapped: a newer pair takes an older one's slot.
    struct Pair {
        quint64 key = ~quint64(0);
        quint32 flags = 0;
    };
    std::vector<Pair> m_pairs;
    QByteArray m_probe;
};

class SenseIndex {
public:
    SenseIndex();
    ~SenseIndex();
    SenseIndex(const SenseIndex&) = delete;
    SenseIndex& operator=(const SenseIndex&) = delete;

    // Loads the side tables of an open synonym database; a database without
    // them (a user's own or an older file) gives an empty index, not an error.
    void load(Database& db);
    // Views the side data in sections of the database's index snapshot
    // (synonymindex.h), which must stay open while this index is used. False
    // when the snapshot has no sound sections of this layout; the index is
    // then empty.
    bool attach(const SnapshotFile& snapshot);
    bool isEmpty() const;

    // Writes the side data of db as snapshot sections (registered with the
    // synonym index, so every index snapshot carries them).
    static void writeSnapshotSections(Database& db, SnapshotWriter& writer);

    // The synonyms of word (any letter case) tagged as tag, for the grade
    // (100, 80 or 60: the grade's own offers, then the higher grades'), best
    // first, inflected like the word, in lower case unless they are always
    // written with capitals. Empty when the word is unknown in that class.
    QStringList offers(QStringView word, PosTag tag, int grade) const;
    // Those of offers() at 100 % that come from our own list of synonyms,
    // each read in the sentences of the word's common uses.
    QStringList ourOffers(QStringView word, PosTag tag) const;
    // True when the side data knows word at all (in any class).
    bool knowsWord(QStringView word) const;
    // True when lemma (a base form) is known in that class.
    bool knowsLemma(QStringView lemma, WordClass wordClass) const;
    // The word's base form for the tag ("took"/VBD -> "take"); the word
    // itself in lower case when unknown.
    QString lemma(QStringView word, PosTag tag) const;
    // The form of a base form for the tag ("take"/VBD -> "took"); empty when
    // the word has none (an adjective without a comparative).
    QString inflect(QStringView lemma, PosTag tag) const;

    // For each word of a sentence (with its tags): true when it belongs to a
    // known multi-word expression ("took place", "as well as", "take to",
    // "going to", "Rhode Island"), matched on base forms.
    // A caller that asks for many sentences keeps what is worked out for each
    // word in a cache of its own (one per thread).
    QList<bool> inSetPhrase(const QList<QStringView>& words, const QList<PosTag>& tags,
                            PhraseWordCache* cache = nullptr) const;

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace wv
