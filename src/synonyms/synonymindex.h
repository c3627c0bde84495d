#pragma once
// The synonym database in memory. The engines never run one query per word:
// they load every entry once and ask this index, which answers exactly as the
// lookup statements of synonymdb.h would (same entry, same first row: the
// lowest idWord), and reloads itself when the file has changed.

#include "synonyms/synonymdb.h"

#include <QSet>
#include <memory>
#include <vector>

namespace wv {

class SynonymIndex {
public:
    SynonymIndex();
    ~SynonymIndex();
    SynonymIndex(const SynonymIndex&) = delete;
    SynonymIndex& operator=(const SynonymIndex&) = delete;

    // Loads every entry and the bypass list of the file. Throws DbError; the
    // index is then empty.
    void load(const QString& path, const QString& password);
    // Reloads when another connection has committed a change or the file was
    // replaced since the last load; true when it reloaded. Throws DbError.
    bool refreshIfChanged();

    bool isLoaded() const { return m_watch != nullptr; }
    QString path() const { return m_path; }
    int entryCount() const { return int(m_records.size()); }

    // The same answers as lookupGrade / lookupReverse / lookupEntry.
    std::optional<SynonymMatch> lookupGrade(const QString& word, int grade) const;
    std::optional<SynonymMatch> lookupReverse(const QString& word, int grade) const;
    std::optional<SynonymMatch> lookupEntry(const QString& word) const;
    // True when some head word equals word (whatever its slot rows).
    bool hasHeadWord(const QString& word) const;

    // A head word as the synonyms write it. The thesaurus gives head words in
    // lower case, names too ("city of london"); when the word stands among the
    // synonyms in one spelling with capitals ("City of London") and never as
    // given, that spelling, else the word itself. Stored forms in and out.
    QString writtenForm(const QString& headWord) const;

    // The bypass list (words never replaced), compared like the database does.
    bool IsBypassed(const QString& word) const;
    int bypassCount() const { return int(m_bypass.size()); }

private:
    // Texts live in one buffer; a record keeps where its ten values are.
    struct Record {
        qint64 id = 0;
        quint16 present = 1; // bit i: a row in the table of fixed index i
        quint16 nullSlots = 0; // bit i: that slot holds the "<Null>" marker
        std::array<quint32, SlotCount + 1> offset{};
        std::array<quint16, SlotCount + 1> length{};
    };
    // One value at one place, found by the hash of its folded key; sorted by
    // (hash, record) so equal values come in idWord order.
    struct Posting {
        quint64 hash;
        qint32 record;
        quint16 position; // fixed index 0..9
    };
    struct FileStamp {
        quint64 device = 0, inode = 0;
        qint64 size = -1, mtimeNs = 0;
        bool operator==(const FileStamp&) const = default;
    };

    void clear();
    void loadFrom(Database& db);
    void loadHeadWords(Database& db);
    void loadSlotTable(Database& db, int index);
    void loadBypass(Database& db);
    void addValue(int record, int fixedIndex, const QString& raw);
    void buildDirectory();

    QStringView valueOf(const Record& r, int fixedIndex) const;
    std::optional<SynonymMatch> first(const QString& word, quint16 required, quint16 searched) const;
    std::optional<SynonymMatch> firstWithNullMarker(quint16 required) const;
    SynonymMatch matchOf(const Record& r, quint16 joined) const;
    static FileStamp stampOf(const QString& path);

    QString m_path;
    QString m_password;
    std::unique_ptr<Database> m_watch; // own connection: sees other connections' commits
    qint64 m_dataVersion = 0;
    FileStamp m_stamp;

    std::vector<Record> m_records; // ascending idWord
    QString m_text; // every trimmed value, one after the other
    std::vector<Posting> m_postings;
    std::vector<quint32> m_directory; // first posting of each top-bits hash bucket
    int m_directoryBits = 0;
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
