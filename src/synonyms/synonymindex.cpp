#include "synonyms/synonymindex.h"

#include "shell/settings.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace wv {

namespace {

quint16 maskOf(const QList<int>& indexes)
{
    quint16 m = 0;
    for (int i : indexes)
        m |= quint16(1u << i);
    return m;
}

// foldedKey() of an already trimmed value, without copying the common case
// of plain lower-case ASCII.
QString foldTrimmed(const QString& value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'\'' || (u >= u'A' && u <= u'Z'))
            return foldedKey(value);
    }
    return value;
}

} // namespace

SynonymIndex::SynonymIndex() = default;
SynonymIndex::~SynonymIndex() = default;

void SynonymIndex::clear()
{
    m_records.clear();
    m_values.clear();
    m_bypass.clear();
    m_pool.clear();
    m_watch.reset();
    m_dataVersion = 0;
    m_stamp = {};
}

void SynonymIndex::load(const QString& path, const QString& password)
{
    clear();
    m_path = path;
    m_password = password;
    auto db = std::make_unique<Database>(path, password);
    try {
        loadFrom(*db);
    } catch (...) {
        clear();
        throw;
    }
    m_watch = std::move(db);
}

void SynonymIndex::loadFrom(Database& db)
{
    m_stamp = stampOf(m_path);
    // A read transaction gives one consistent picture even while another
    // connection writes, and data_version read inside it belongs to it.
    db.execute(QStringLiteral("BEGIN"));
    try {
        m_dataVersion = db.dataVersion();
        loadHeadWords(db);
        for (int i = 1; i <= SlotCount; ++i)
            loadSlotTable(db, i);
        loadBypass(db);
        db.execute(QStringLiteral("COMMIT"));
        sortPostings();
    } catch (...) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // the first error is the one to report
        }
        throw;
    }
    m_pool.clear();
    m_pool.squeeze();
}

void SynonymIndex::loadHeadWords(Database& db)
{
    const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong();
    m_records.reserve(size_t(n));
    m_values.reserve(qsizetype(n * 3));
    Statement st(db, QStringLiteral("SELECT idWord, Words FROM Words ORDER BY idWord"));
    while (st.step()) {
        Record r;
        r.id = st.integer(0);
        m_records.push_back(std::move(r));
        if (!st.value(1).isNull())
            indexValue(int(m_records.size()) - 1, 0, st.text(1));
    }
}

// Rows come by ascending idWord like the records, so one pass pairs them.
void SynonymIndex::loadSlotTable(Database& db, int index)
{
    Statement st(db, QStringLiteral("SELECT idWord, %1 FROM %2 ORDER BY idWord").arg(SynonymColumns()[index], SynonymTables()[index]));
    size_t r = 0;
    while (st.step()) {
        const qint64 id = st.integer(0);
        while (r < m_records.size() && m_records[r].id < id)
            ++r;
        if (r == m_records.size())
            break;
        if (m_records[r].id != id)
            continue; // no head word: the lookups' joins never see it
        m_records[r].present |= quint16(1u << index);
        if (!st.value(1).isNull())
            indexValue(int(r), index, st.text(1));
    }
}

void SynonymIndex::indexValue(int record, int fixedIndex, const QString& raw)
{
    Record& r = m_records[size_t(record)];
    const QString value = raw.trimmed();
    if (fixedIndex > 0 && isNullMarker(value)) {
        r.nullSlots |= quint16(1u << fixedIndex);
        return;
    }
    auto pooled = m_pool.constFind(value);
    if (pooled == m_pool.constEnd())
        pooled = m_pool.insert(value, value);
    r.entry.value(fixedIndex) = *pooled;

    std::vector<Posting>& list = m_values[foldTrimmed(*pooled)];
    if (!list.empty() && list.back().record == record)
        list.back().positions |= quint16(1u << fixedIndex);
    else
        list.push_back({record, quint16(1u << fixedIndex)});
}

// Tables are read one after the other, so a value seen as a slot of an early
// entry may have been listed after the same value as a later head word.
void SynonymIndex::sortPostings()
{
    for (auto it = m_values.begin(); it != m_values.end(); ++it) {
        std::vector<Posting>& list = it.value();
        if (std::is_sorted(list.begin(), list.end(), [](const Posting& a, const Posting& b) { return a.record < b.record; }))
            continue;
        std::stable_sort(list.begin(), list.end(), [](const Posting& a, const Posting& b) { return a.record < b.record; });
        std::vector<Posting> merged;
        for (const Posting& p : list) {
            if (!merged.empty() && merged.back().record == p.record)
                merged.back().positions |= p.positions;
            else
                merged.push_back(p);
        }
        list.swap(merged);
    }
}

void SynonymIndex::loadBypass(Database& db)
{
    // Without a bypass table nothing is bypassed.
    if (!db.tableExists(QStringLiteral("bypass")))
        return;
    Statement st(db, QStringLiteral("SELECT word FROM bypass"));
    while (st.step()) {
        if (!st.value(0).isNull())
            m_bypass.insert(foldedKey(st.text(0)));
    }
}

bool SynonymIndex::refreshIfChanged()
{
    if (!m_watch)
        return false;
    const FileStamp now = stampOf(m_path);
    const bool replaced = now.inode != m_stamp.inode || now.device != m_stamp.device;
    if (!replaced && m_watch->dataVersion() == m_dataVersion) {
        m_stamp = now;
        return false;
    }
    load(m_path, m_password);
    return true;
}

SynonymIndex::FileStamp SynonymIndex::stampOf(const QString& path)
{
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        s.device = quint64(st.st_dev);
        s.inode = quint64(st.st_ino);
        s.size = qint64(st.st_size);
        s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return s;
}

// ---------------------------------------------------------------- lookups

SynonymMatch SynonymIndex::matchOf(const Record& r, quint16 joined) const
{
    SynonymMatch m;
    m.id = r.id;
    for (int i = 0; i <= SlotCount; ++i) {
        if (joined & (1u << i))
            m.entry.value(i) = r.entry.value(i);
    }
    return m;
}

std::optional<SynonymMatch> SynonymIndex::first(const std::vector<Posting>* postings, quint16 required, quint16 searched) const
{
    if (!postings)
        return std::nullopt;
    for (const Posting& p : *postings) {
        const Record& r = m_records[size_t(p.record)];
        if ((r.present & required) == required && (p.positions & searched))
            return matchOf(r, required);
    }
    return std::nullopt;
}

// "<Null>" itself as the word: the statements would match every marker slot.
std::optional<SynonymMatch> SynonymIndex::firstWithNullMarker(quint16 required) const
{
    const QString key = foldedKey(NullMarker());
    for (const Record& r : m_records) {
        if ((r.present & required) != required)
            continue;
        if ((r.nullSlots & required) || foldTrimmed(r.entry.head) == key)
            return matchOf(r, required);
    }
    return std::nullopt;
}

std::optional<SynonymMatch> SynonymIndex::lookupGrade(const QString& word, int grade) const
{
    if (!isValidGrade(grade))
        return std::nullopt;
    auto it = m_values.constFind(foldedKey(word));
    return first(it == m_values.constEnd() ? nullptr : &*it, maskOf(joinedIndexes(grade)), 1);
}

std::optional<SynonymMatch> SynonymIndex::lookupReverse(const QString& word, int grade) const
{
    if (!isValidGrade(grade))
        return std::nullopt;
    const quint16 joined = maskOf(joinedIndexes(grade));
    const QString key = foldedKey(word);
    if (key == foldedKey(NullMarker()))
        return firstWithNullMarker(joined);
    auto it = m_values.constFind(key);
    return first(it == m_values.constEnd() ? nullptr : &*it, joined, joined);
}

std::optional<SynonymMatch> SynonymIndex::lookupEntry(const QString& word) const
{
    return lookupGrade(word, 60);
}

bool SynonymIndex::hasHeadWord(const QString& word) const
{
    auto it = m_values.constFind(foldedKey(word));
    return first(it == m_values.constEnd() ? nullptr : &*it, 1, 1).has_value();
}

bool SynonymIndex::IsBypassed(const QString& word) const
{
    return m_bypass.contains(foldedKey(word));
}

// ---------------------------------------------------------------- current index

SynonymIndex& currentSynonymIndex()
{
    static SynonymIndex index;
    const QString path = SynonymDatabasePath();
    if (!index.isLoaded() || index.path() != path)
        index.load(path, synonymDatabasePassword());
    else
        index.refreshIfChanged();
    return index;
}

} // namespace wv
