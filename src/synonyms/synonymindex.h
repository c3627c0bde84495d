#pragma once
// The synonym database in memory. The engines never run one query per word:
// they load every entry once and ask this index, which answers exactly as the
// lookup statements of synonymdb.h would (same entry, same first row: the
// lowest idWord), and reloads itself when the file has changed. The loaded
// index is a snapshot file mapped into memory (snapshot.h), so a start with
// an unchanged database reads nothing but that file.

#include "synonyms/snapshot.h"
#include "synonyms/synonymdb.h"

#include <QSet>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace wv {

class SynonymIndex {
public:
    SynonymIndex();
    ~SynonymIndex();
    SynonymIndex(const SynonymIndex&) = delete;
    SynonymIndex& operator=(const SynonymIndex&) = delete;

    // Loads every entry and the bypass list of the file: from its snapshot
    // (snapshotPathFor) when that was made from the file as it is now and
    // with this password, else from the database, writing the snapshot
    // again. Throws DbError; the index is then empty.
    void load(const QString& path, const QString& password);
    // Reloads when the file was written to (by any connection or program)
    // or replaced since the last load; true when it reloaded. Throws DbError.
    bool refreshIfChanged();

    bool isLoaded() const { return m_loaded; }
    QString path() const { return m_path; }
    int entryCount() const { return int(m_records.size()); }
    // True when the last load came from the snapshot, not from the database.
    bool loadedFromSnapshot() const { return m_fromSnapshot; }

    // The same answers as lookupGrade / lookupReverse / lookupEntry.
    std::optional<SynonymMatch> lookupGrade(const QString& word, int grade) const;
    std::optional<SynonymMatch> lookupReverse(const QString& word, int grade) const;
    std::optional<SynonymMatch> lookupEntry(const QString& word) const;
    // True when some head word equals word (whatever its slot rows).
    bool hasHeadWord(const QString& word) const;
    // True when the entry of that idWord was added or changed by hand
    // (table user_entries): its synonyms are the user's own.
    bool isUserEntry(qint64 id) const;

    // A head word as the synonyms write it. The thesaurus gives head words in
    // lower case, names too ("city of london"); when the word stands among the
    // synonyms in one spelling with capitals ("City of London") and never as
    // given, that spelling, else the word itself. Stored forms in and out.
    QString writtenForm(const QString& headWord) const;

    // The bypass list (words never replaced), compared like the database does.
    bool IsBypassed(const QString& word) const;
    int bypassCount() const { return int(m_bypass.size()); }

    // The snapshot the index answers from, for other data derived from the
    // same database: sections added by a builder registered with
    // addSnapshotSections are read here.
    const SnapshotFile& snapshot() const { return m_snapshot; }

    // A builder of further sections, run inside the read transaction that
    // builds the index. Its names must not start with "syn." or be "source".
    using SectionBuilder = std::function<void(Database& db, SnapshotWriter& writer)>;
    static void addSnapshotSections(SectionBuilder builder);
    // The same for a builder that always writes the section named marker: a
    // snapshot without it was made before the builder joined and is built
    // again.
    static void addSnapshotSections(const char* marker, SectionBuilder builder);

    // Different after every load (of any index in the process): data derived
    // from snapshot() is made again when this changes.
    quint64 generation() const { return m_generation; }

    // Where the snapshot of the database at path lives: beside it.
    static QString snapshotPathFor(const QString& databasePath);

private:
    // What a snapshot records of its database, to know whether it still
    // matches: the file's identity, size and time, a checksum of its first
    // page (rewritten by every commit), the same of a write-ahead log, and a
    // check value of the password.
    struct SourceStamp {
        quint64 device = 0, inode = 0;
        qint64 size = -1, mtimeNs = 0;
        quint64 headChecksum = 0;
        qint64 walSize = -1, walMtimeNs = 0;
        quint64 keyCheck = 0;
        quint32 indexLayout = 0;
        quint32 zero = 0;
        bool operator==(const SourceStamp&) const = default;
    };
    static SourceStamp stampOf(const QString& path, const QString& password);

    // Texts live in one buffer; a record keeps where its ten values are.
    struct Record {
        qint64 id = 0;
        quint16 present = 1; // bit i: a row in the table of fixed index i
        quint16 nullSlots = 0; // bit i: that slot holds the "<Null>" marker
        std::array<quint32, SlotCount + 1> offset{};
        std::array<quint16, SlotCount + 1> length{};
        quint16 zero = 0;
    };
    // One value at one place, found by the hash of its folded key; sorted by
    // (hash, record) so equal values come in idWord order.
    struct Posting {
        quint64 hash;
        qint32 record;
        quint16 position; // fixed index 0..9
        quint16 zero = 0;
    };
    struct Build;

    void clear();
    bool loadSnapshot(const SourceStamp& stamp);
    void build(Database& db);
    bool adopt(SnapshotFile&& snapshot, const SourceStamp* expected);

    QStringView valueOf(const Record& r, int fixedIndex) const;
    std::optional<SynonymMatch> first(const QString& word, quint16 required, quint16 searched) const;
    std::optional<SynonymMatch> firstWithNullMarker(quint16 required) const;
    SynonymMatch matchOf(const Record& r, quint16 joined) const;

    QString m_path;
    QString m_password;
    bool m_loaded = false;
    bool m_fromSnapshot = false;
    quint64 m_generation = 0;
    SourceStamp m_stamp;

    // Everything below points into m_snapshot.
    SnapshotFile m_snapshot;
    std::span<const Record> m_records; // ascending idWord
    QStringView m_text; // every trimmed value, one after the other
    std::span<const Posting> m_postings;
    std::span<const quint32> m_directory; // first posting of each top-bits hash bucket
    int m_directoryBits = 0;
    std::span<const quint64> m_headFilter; // bit set: some head word may have that hash
    std::span<const qint64> m_userEntries; // ascending idWord
    QSet<QString> m_bypass; // folded
};

// foldedKey(text) (database.h), computed without Qt's case folding when text
// is plain ASCII: the index folds every word it is asked about.
QString indexKey(const QString& text);

// The index of SynonymDatabasePath(), loaded on first use with the synonym
// database password, reloaded when the language's file changes or has been
// written to. Throws DbError.
SynonymIndex& currentSynonymIndex();

} // namespace wv
