#include "synonyms/synonymindex.h"

#include "shell/settings.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

#include <sys/stat.h>

namespace wv {

namespace {

constexpr quint64 HashSeed = 0x9e3779b97f4a7c15ULL;
constexpr char16_t AcuteAccent = 0x00B4; // stored in place of "'"

quint16 maskOf(const QList<int>& indexes)
{
    quint16 m = 0;
    for (int i : indexes)
        m |= quint16(1u << i);
    return m;
}

bool isAsciiSpace(char16_t u)
{
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool isPlainLowerAscii(QStringView value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'\'' || (u >= u'A' && u <= u'Z'))
            return false;
    }
    return true;
}

// key is a folded key; value a trimmed stored value.
bool foldsTo(QStringView value, const QString& key)
{
    if (value == key)
        return true;
    return !isPlainLowerAscii(value) && indexKey(value.toString()) == key;
}

// The three key masks of the grades (100, 80, 60): the rows a lookup joins.
quint16 gradeMask(int grade)
{
    static const std::array<quint16, 3> masks{maskOf(joinedIndexes(100)), maskOf(joinedIndexes(80)),
                                              maskOf(joinedIndexes(60))};
    return masks[grade == 100 ? 0 : grade == 80 ? 1 : 2];
}

const QString& nullMarkerKey()
{
    static const QString key = foldedKey(NullMarker());
    return key;
}

quint64 keyHash(const QString& folded)
{
    return quint64(qHash(QStringView(folded), size_t(HashSeed)));
}

bool looksLikeNullMarker(const QString& value)
{
    return value.size() == 6 && value.front() == u'<';
}

} // namespace

SynonymIndex::SynonymIndex() = default;
SynonymIndex::~SynonymIndex() = default;

void SynonymIndex::clear()
{
    m_records = {};
    m_text = QString();
    m_postings = {};
    m_directory = {};
    m_directoryBits = 0;
    m_bypass.clear();
    m_watch.reset();
    m_dataVersion = 0;
    m_stamp = {};
}

namespace {

// Another database, or an empty file, would only fail on a missing table.
void requireCurrentLayout(Database& db)
{
    const SynonymLayout layout = detectSynonymLayout(db);
    if (layout == SynonymLayout::Current)
        return;
    const QString name = QFileInfo(db.path()).fileName();
    throw DbError(DbErr::UnrecognizedFormat, 0,
                  layout == SynonymLayout::Legacy
                      ? QStringLiteral("The file %1 is in the old single-table layout; start Wordvane once to update it.").arg(name)
                      : QStringLiteral("The file %1 is not a synonym database.").arg(name));
}

} // namespace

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
    requireCurrentLayout(db);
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
    } catch (...) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // the first error is the one to report
        }
        throw;
    }
    buildDirectory();
}

void SynonymIndex::loadHeadWords(Database& db)
{
    const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong();
    m_records.reserve(size_t(n));
    m_postings.reserve(size_t(n) * 7);
    Statement st(db, QStringLiteral("SELECT idWord, Words FROM Words ORDER BY idWord"));
    while (st.step()) {
        Record r;
        r.id = st.integer(0);
        m_records.push_back(r);
        if (!st.isNull(1))
            addValue(int(m_records.size()) - 1, 0, st.text(1));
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
        if (!st.isNull(1))
            addValue(int(r), index, st.text(1));
    }
}

void SynonymIndex::addValue(int record, int fixedIndex, const QString& raw)
{
    Record& r = m_records[size_t(record)];
    const bool padded = !raw.isEmpty() && (raw.front().isSpace() || raw.back().isSpace());
    const QString value = padded ? raw.trimmed() : raw;
    if (fixedIndex > 0 && looksLikeNullMarker(value) && isNullMarker(value)) {
        r.nullSlots |= quint16(1u << fixedIndex);
        return;
    }
    if (value.size() > 0xffff)
        throw DbError(DbErr::General, 0, QStringLiteral("A value of entry %1 is too long.").arg(r.id));
    r.offset[size_t(fixedIndex)] = quint32(m_text.size());
    r.length[size_t(fixedIndex)] = quint16(value.size());
    m_text += value;
    m_postings.push_back({keyHash(indexKey(value)), record, quint16(fixedIndex)});
}

void SynonymIndex::buildDirectory()
{
    std::sort(m_postings.begin(), m_postings.end(), [](const Posting& a, const Posting& b) {
        return a.hash != b.hash ? a.hash < b.hash : (a.record != b.record ? a.record < b.record : a.position < b.position);
    });
    m_postings.shrink_to_fit();
    m_text.squeeze();
    m_directoryBits = 1;
    while (m_directoryBits < 24 && (size_t(1) << m_directoryBits) < m_postings.size())
        ++m_directoryBits;
    const size_t buckets = size_t(1) << m_directoryBits;
    m_directory.assign(buckets + 1, quint32(m_postings.size()));
    for (size_t i = m_postings.size(); i-- > 0;)
        m_directory[m_postings[i].hash >> (64 - m_directoryBits)] = quint32(i);
    // empty buckets start where the next one does
    for (size_t b = buckets; b-- > 0;)
        m_directory[b] = std::min(m_directory[b], m_directory[b + 1]);
}

void SynonymIndex::loadBypass(Database& db)
{
    // Without a bypass table nothing is bypassed.
    if (!db.tableExists(QStringLiteral("bypass")))
        return;
    Statement st(db, QStringLiteral("SELECT word FROM bypass"));
    while (st.step()) {
        if (!st.isNull(0))
            m_bypass.insert(indexKey(st.text(0)));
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

QStringView SynonymIndex::valueOf(const Record& r, int fixedIndex) const
{
    return QStringView(m_text).mid(r.offset[size_t(fixedIndex)], r.length[size_t(fixedIndex)]);
}

SynonymMatch SynonymIndex::matchOf(const Record& r, quint16 joined) const
{
    SynonymMatch m;
    m.id = r.id;
    for (int i = 0; i <= SlotCount; ++i) {
        if (joined & (1u << i))
            m.entry.value(i) = valueOf(r, i).toString();
    }
    return m;
}

// The lowest record whose rows cover required and that holds word at one of
// the searched places.
std::optional<SynonymMatch> SynonymIndex::first(const QString& word, quint16 required, quint16 searched) const
{
    if (m_postings.empty())
        return std::nullopt;
    const QString key = indexKey(word);
    const quint64 h = keyHash(key);
    const size_t bucket = h >> (64 - m_directoryBits);
    for (size_t i = m_directory[bucket]; i < m_directory[bucket + 1]; ++i) {
        const Posting& p = m_postings[i];
        if (p.hash != h || !(searched & (1u << p.position)))
            continue;
        const Record& r = m_records[size_t(p.record)];
        if ((r.present & required) == required && foldsTo(valueOf(r, p.position), key))
            return matchOf(r, required);
    }
    return std::nullopt;
}

// "<Null>" itself as the word: the statements would match every marker slot.
std::optional<SynonymMatch> SynonymIndex::firstWithNullMarker(quint16 required) const
{
    const QString& key = nullMarkerKey();
    for (const Record& r : m_records) {
        if ((r.present & required) != required)
            continue;
        if ((r.nullSlots & required) || foldsTo(valueOf(r, 0), key))
            return matchOf(r, required);
    }
    return std::nullopt;
}

std::optional<SynonymMatch> SynonymIndex::lookupGrade(const QString& word, int grade) const
{
    if (!isValidGrade(grade))
        return std::nullopt;
    return first(word, gradeMask(grade), 1);
}

std::optional<SynonymMatch> SynonymIndex::lookupReverse(const QString& word, int grade) const
{
    if (!isValidGrade(grade))
        return std::nullopt;
    const quint16 joined = gradeMask(grade);
    if (indexKey(word) == nullMarkerKey())
        return firstWithNullMarker(joined);
    return first(word, joined, joined);
}

std::optional<SynonymMatch> SynonymIndex::lookupEntry(const QString& word) const
{
    return lookupGrade(word, 60);
}

bool SynonymIndex::hasHeadWord(const QString& word) const
{
    return first(word, 1, 1).has_value();
}

QString SynonymIndex::writtenForm(const QString& headWord) const
{
    if (m_postings.empty() || headWord != headWord.toLower())
        return headWord; // it has capitals of its own
    const QString key = indexKey(headWord);
    const quint64 h = keyHash(key);
    const size_t bucket = h >> (64 - m_directoryBits);
    QStringView spelling;
    for (size_t i = m_directory[bucket]; i < m_directory[bucket + 1]; ++i) {
        const Posting& p = m_postings[i];
        if (p.hash != h || p.position == 0)
            continue;
        const QStringView value = valueOf(m_records[size_t(p.record)], p.position);
        if (!foldsTo(value, key))
            continue;
        if (value == QStringView(headWord).trimmed())
            return headWord; // also a common word in lower case: "march", not "March"
        if (!spelling.isNull() && spelling != value)
            return headWord;
        spelling = value;
    }
    return spelling.isNull() ? headWord : spelling.toString();
}

bool SynonymIndex::IsBypassed(const QString& word) const
{
    return m_bypass.contains(indexKey(word));
}

// ---------------------------------------------------------------- keys

// For ASCII, trimming is the ASCII blanks, case folding is A-Z to a-z, and
// the acute accent the apostrophe becomes folds to itself.
QString indexKey(const QString& text)
{
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    bool change = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = data[i].unicode();
        if (u >= 0x80)
            return foldedKey(text);
        change = change || u == u'\'' || (u >= u'A' && u <= u'Z');
    }
    qsizetype begin = 0;
    qsizetype end = n;
    while (begin < end && isAsciiSpace(data[begin].unicode()))
        ++begin;
    while (end > begin && isAsciiSpace(data[end - 1].unicode()))
        --end;
    if (!change && begin == 0 && end == n)
        return text; // shared, no copy
    QString key(end - begin, Qt::Uninitialized);
    QChar* out = key.data();
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t u = data[i].unicode();
        out[i - begin] = u == u'\'' ? QChar(AcuteAccent) : (u >= u'A' && u <= u'Z') ? QChar(char16_t(u + 32)) : QChar(u);
    }
    return key;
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
