#include "synonyms/synonymindex.h"

#include "shell/asciicase.h"
#include "shell/settings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>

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
        if (u >= 0x80 || u == u'\'' || isAsciiUpper(u))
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

// Stored in the snapshot, so the same on every run (qHash is not).
quint64 keyHash(const QString& folded)
{
    return snapshotChecksum(folded.constData(), folded.size() * qsizetype(sizeof(QChar)), HashSeed);
}

// The head-word filter's bit of a hash, from the bits the directory does not use.
size_t headBit(quint64 hash, size_t words)
{
    return size_t(hash) & (words * 64 - 1);
}

bool looksLikeNullMarker(const QString& value)
{
    return value.size() == 6 && value.front() == u'<';
}

// What the sections of an index are; a snapshot of another layout is built again.
constexpr quint32 IndexLayoutVersion = 4;
constexpr qint64 HeadBytes = 4096; // the first page of the database file
constexpr int KeyCheckRounds = 16384;

constexpr char SourceSection[] = "source";
constexpr char RecordsSection[] = "syn.records";
constexpr char TextSection[] = "syn.text";
constexpr char PostingsSection[] = "syn.postings";
constexpr char DirectorySection[] = "syn.directory";
constexpr char BypassSection[] = "syn.bypass";
constexpr char BypassLengthSection[] = "syn.bypasslen";
constexpr char HeadFilterSection[] = "syn.headbits";
constexpr char UserEntriesSection[] = "syn.user";

std::vector<SynonymIndex::SectionBuilder>& sectionBuilders()
{
    static std::vector<SynonymIndex::SectionBuilder> builders;
    return builders;
}

// Sections that some registered builder always writes.
std::vector<QByteArray>& requiredSections()
{
    static std::vector<QByteArray> names;
    return names;
}

std::atomic<quint64> loadGeneration{0};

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

qint64 mtimeNsOf(const struct stat& st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

// The index while it is read from the database, before it becomes a snapshot.
struct SynonymIndex::Build {
    // The sections are these structures' bytes: no padding left to chance.
    static_assert(sizeof(Record) == 80 && std::is_trivially_copyable_v<Record>);
    static_assert(sizeof(Posting) == 16 && std::is_trivially_copyable_v<Posting>);
    static_assert(sizeof(SourceStamp) == 72 && std::is_trivially_copyable_v<SourceStamp>);

    std::vector<Record> records; // ascending idWord
    QString text;
    std::vector<Posting> postings;
    std::vector<quint32> directory;
    std::vector<quint64> headFilter;
    std::vector<char16_t> bypass;
    std::vector<quint32> bypassLengths;
    std::vector<qint64> userEntries; // ascending idWord

    void loadHeadWords(Database& db);
    void loadSlotTable(Database& db, int index);
    void loadBypass(Database& db);
    void addValue(int record, int fixedIndex, const QString& raw);
    void buildDirectory();
};

SynonymIndex::SynonymIndex() = default;
SynonymIndex::~SynonymIndex() = default;

void SynonymIndex::addSnapshotSections(SectionBuilder builder)
{
    sectionBuilders().push_back(std::move(builder));
}

void SynonymIndex::addSnapshotSections(const char* marker, SectionBuilder builder)
{
    requiredSections().emplace_back(marker);
    sectionBuilders().push_back(std::move(builder));
}

QString SynonymIndex::snapshotPathFor(const QString& databasePath)
{
    return databasePath + QStringLiteral(".index");
}

void SynonymIndex::clear()
{
    m_records = {};
    m_text = {};
    m_postings = {};
    m_directory = {};
    m_directoryBits = 0;
    m_headFilter = {};
    m_userEntries = {};
    m_bypass.clear();
    m_snapshot.close();
    m_loaded = false;
    m_fromSnapshot = false;
    m_stamp = {};
}

void SynonymIndex::load(const QString& path, const QString& password)
{
    clear();
    m_path = path;
    m_password = password;
    const QFileInfo file(path);
    if (file.isFile() && loadSnapshot(stampOf(path, password)))
        return;
    try {
        Database db(path, password);
        build(db);
    } catch (...) {
        clear();
        throw;
    }
}

bool SynonymIndex::loadSnapshot(const SourceStamp& stamp)
{
    SnapshotFile snapshot;
    if (!snapshot.map(snapshotPathFor(m_path)) || !adopt(std::move(snapshot), &stamp)) {
        clear();
        return false;
    }
    m_fromSnapshot = true;
    return true;
}

// Takes the sections of snapshot; false when one is missing or does not fit,
// or when expected is given and the snapshot was made from something else.
bool SynonymIndex::adopt(SnapshotFile&& snapshot, const SourceStamp* expected)
{
    const auto source = snapshot.array<SourceStamp>(SourceSection);
    if (source.size() != 1 || source[0].indexLayout != IndexLayoutVersion || (expected && !(source[0] == *expected)))
        return false;
    for (const QByteArray& name : requiredSections()) {
        if (!snapshot.hasSection(name.constData()))
            return false;
    }
    m_snapshot = std::move(snapshot);
    m_stamp = source[0];
    m_records = m_snapshot.array<Record>(RecordsSection);
    const auto text = m_snapshot.array<char16_t>(TextSection);
    m_text = QStringView(text.data(), qsizetype(text.size()));
    m_postings = m_snapshot.array<Posting>(PostingsSection);
    m_directory = m_snapshot.array<quint32>(DirectorySection);
    m_headFilter = m_snapshot.array<quint64>(HeadFilterSection);
    const auto bypass = m_snapshot.array<char16_t>(BypassSection);
    const auto bypassLengths = m_snapshot.array<quint32>(BypassLengthSection);
    m_userEntries = m_snapshot.array<qint64>(UserEntriesSection);

    // Every section present and of its own layout, the directory a power of
    // two plus one, every place inside its buffer: then lookups cannot stray.
    const size_t buckets = m_directory.empty() ? 0 : m_directory.size() - 1;
    if (buckets == 0 || (buckets & (buckets - 1)) != 0 || m_directory.back() != m_postings.size()
        || m_headFilter.empty() || (m_headFilter.size() & (m_headFilter.size() - 1)) != 0
        || m_records.size() * sizeof(Record) != size_t(m_snapshot.section(RecordsSection).size())
        || m_postings.size() * sizeof(Posting) != size_t(m_snapshot.section(PostingsSection).size())
        || !m_snapshot.hasSection(TextSection) || !m_snapshot.hasSection(BypassSection)
        || bypassLengths.size() * sizeof(quint32) != size_t(m_snapshot.section(BypassLengthSection).size())
        || !m_snapshot.hasSection(UserEntriesSection)
        || m_userEntries.size() * sizeof(qint64) != size_t(m_snapshot.section(UserEntriesSection).size())
        || !std::is_sorted(m_userEntries.begin(), m_userEntries.end()))
        return false;
    m_directoryBits = std::countr_zero(buckets);
    for (size_t b = 0; b < buckets; ++b) {
        if (m_directory[b] > m_directory[b + 1])
            return false;
    }
    for (const Posting& p : m_postings) {
        if (p.record < 0 || size_t(p.record) >= m_records.size() || p.position > SlotCount)
            return false;
    }
    for (const Record& r : m_records) {
        for (int i = 0; i <= SlotCount; ++i) {
            if (qsizetype(r.offset[size_t(i)]) + r.length[size_t(i)] > m_text.size())
                return false;
        }
    }
    qsizetype at = 0;
    for (quint32 n : bypassLengths) {
        if (qsizetype(n) > qsizetype(bypass.size()) - at)
            return false;
        m_bypass.insert(QString(reinterpret_cast<const QChar*>(bypass.data() + at), qsizetype(n)));
        at += n;
    }
    m_loaded = true;
    m_generation = ++loadGeneration;
    return true;
}

void SynonymIndex::build(Database& db)
{
    requireCurrentLayout(db);
    Build b;
    SnapshotWriter writer;
    SourceStamp stamp;
    // A read transaction gives one consistent picture even while another
    // connection writes; while it holds its lock no commit can change the
    // file, so the stamp taken inside it belongs to what is read.
    db.execute(QStringLiteral("BEGIN"));
    try {
        b.loadHeadWords(db);
        stamp = stampOf(m_path, m_password);
        for (int i = 1; i <= SlotCount; ++i)
            b.loadSlotTable(db, i);
        b.loadBypass(db);
        if (db.tableExists(QString::fromLatin1(UserEntriesTable))) {
            Statement st(db, QStringLiteral("SELECT DISTINCT idWord FROM %1 ORDER BY idWord").arg(QString::fromLatin1(UserEntriesTable)));
            while (st.step())
                b.userEntries.push_back(st.integer(0));
        }
        for (const SectionBuilder& extra : sectionBuilders())
            extra(db, writer);
        db.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const DbError&) {
            // the first error is the one to report
        }
        throw;
    }
    b.buildDirectory();

    writer.add(SourceSection, &stamp, sizeof stamp);
    writer.addArray(RecordsSection, b.records);
    writer.add(TextSection, b.text.constData(), b.text.size() * qsizetype(sizeof(QChar)));
    writer.addArray(PostingsSection, b.postings);
    writer.addArray(DirectorySection, b.directory);
    writer.addArray(HeadFilterSection, b.headFilter);
    writer.addArray(BypassSection, b.bypass);
    writer.addArray(BypassLengthSection, b.bypassLengths);
    writer.addArray(UserEntriesSection, b.userEntries);
    QByteArray image = writer.image();
    b = {};
    // No snapshot (a folder the user cannot write to) only costs the next
    // start the time of this load.
    SnapshotWriter::write(snapshotPathFor(m_path), image);
    SnapshotFile snapshot;
    if (!snapshot.adopt(std::move(image)) || !adopt(std::move(snapshot), nullptr))
        throw DbError(DbErr::General, 0, QStringLiteral("The synonym index of %1 could not be built.").arg(QFileInfo(m_path).fileName()));
}

void SynonymIndex::Build::loadHeadWords(Database& db)
{
    const qint64 n = db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong();
    records.reserve(size_t(n));
    postings.reserve(size_t(n) * 7);
    Statement st(db, QStringLiteral("SELECT idWord, Words FROM Words ORDER BY idWord"));
    while (st.step()) {
        Record r;
        r.id = st.integer(0);
        records.push_back(r);
        if (!st.isNull(1))
            addValue(int(records.size()) - 1, 0, st.text(1));
    }
}

// Rows come by ascending idWord like the records, so one pass pairs them.
void SynonymIndex::Build::loadSlotTable(Database& db, int index)
{
    Statement st(db, QStringLiteral("SELECT idWord, %1 FROM %2 ORDER BY idWord").arg(SynonymColumns()[index], SynonymTables()[index]));
    size_t r = 0;
    while (st.step()) {
        const qint64 id = st.integer(0);
        while (r < records.size() && records[r].id < id)
            ++r;
        if (r == records.size())
            break;
        if (records[r].id != id)
            continue; // no head word: the lookups' joins never see it
        records[r].present |= quint16(1u << index);
        if (!st.isNull(1))
            addValue(int(r), index, st.text(1));
    }
}

void SynonymIndex::Build::addValue(int record, int fixedIndex, const QString& raw)
{
    Record& r = records[size_t(record)];
    const bool padded = !raw.isEmpty() && (raw.front().isSpace() || raw.back().isSpace());
    const QString value = padded ? raw.trimmed() : raw;
    if (fixedIndex > 0 && looksLikeNullMarker(value) && isNullMarker(value)) {
        r.nullSlots |= quint16(1u << fixedIndex);
        return;
    }
    if (value.size() > 0xffff)
        throw DbError(DbErr::General, 0, QStringLiteral("A value of entry %1 is too long.").arg(r.id));
    r.offset[size_t(fixedIndex)] = quint32(text.size());
    r.length[size_t(fixedIndex)] = quint16(value.size());
    text += value;
    postings.push_back({keyHash(indexKey(value)), record, quint16(fixedIndex)});
}

void SynonymIndex::Build::buildDirectory()
{
    std::sort(postings.begin(), postings.end(), [](const Posting& a, const Posting& b) {
        return a.hash != b.hash ? a.hash < b.hash : (a.record != b.record ? a.record < b.record : a.position < b.position);
    });
    int bits = 1;
    while (bits < 24 && (size_t(1) << bits) < postings.size())
        ++bits;
    const size_t buckets = size_t(1) << bits;
    directory.assign(buckets + 1, quint32(postings.size()));
    for (size_t i = postings.size(); i-- > 0;)
        directory[postings[i].hash >> (64 - bits)] = quint32(i);
    // empty buckets start where the next one does
    for (size_t b = buckets; b-- > 0;)
        directory[b] = std::min(directory[b], directory[b + 1]);

    // About 16 bits a head word: one word in twenty that is no head word
    // still goes on to the postings.
    size_t heads = 0;
    for (const Posting& p : postings)
        heads += p.position == 0;
    size_t words = 1;
    while (words * 64 < heads * 16)
        words *= 2;
    headFilter.assign(words, 0);
    for (const Posting& p : postings) {
        if (p.position == 0)
            headFilter[headBit(p.hash, words) / 64] |= quint64(1) << (headBit(p.hash, words) % 64);
    }
}

void SynonymIndex::Build::loadBypass(Database& db)
{
    // Without a bypass table nothing is bypassed.
    if (!db.tableExists(QStringLiteral("bypass")))
        return;
    QSet<QString> keys;
    Statement st(db, QStringLiteral("SELECT word FROM bypass"));
    while (st.step()) {
        if (!st.isNull(0))
            keys.insert(indexKey(st.text(0)));
    }
    for (const QString& key : keys) {
        bypass.insert(bypass.end(), key.utf16(), key.utf16() + key.size());
        bypassLengths.push_back(quint32(key.size()));
    }
}

bool SynonymIndex::refreshIfChanged()
{
    if (!m_loaded)
        return false;
    if (stampOf(m_path, m_password) == m_stamp)
        return false;
    load(m_path, m_password);
    return true;
}

SynonymIndex::SourceStamp SynonymIndex::stampOf(const QString& path, const QString& password)
{
    SourceStamp s;
    s.indexLayout = IndexLayoutVersion;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        s.device = quint64(st.st_dev);
        s.inode = quint64(st.st_ino);
        s.size = qint64(st.st_size);
        s.mtimeNs = mtimeNsOf(st);
    }
    if (::stat((name + "-wal").constData(), &st) == 0) {
        s.walSize = qint64(st.st_size);
        s.walMtimeNs = mtimeNsOf(st);
    }
    QFile file(path);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(HeadBytes);
    s.headChecksum = snapshotChecksum(head.constData(), head.size());
    // Bound to the password without keeping it: the database's own salt (its
    // first 16 bytes) and the password, hashed over and over so the value is
    // no shortcut to guessing the password.
    const QByteArray secret = password.toUtf8();
    QCryptographicHash key(QCryptographicHash::Sha256);
    key.addData("wordvane snapshot key\n");
    key.addData(QByteArrayView(head).first(std::min<qsizetype>(16, head.size())));
    key.addData(secret);
    QByteArray digest = key.result();
    for (int round = 0; round < KeyCheckRounds; ++round) {
        key.reset();
        key.addData(digest);
        key.addData(secret);
        digest = key.resultView().toByteArray();
    }
    std::memcpy(&s.keyCheck, digest.constData(), sizeof s.keyCheck);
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
    // Most spans of several words are no head word: a small bit table, which
    // stays in the cache, says so before the postings are read.
    if (searched == 1) {
        const size_t bit = headBit(h, m_headFilter.size());
        if (!(m_headFilter[bit / 64] & (quint64(1) << (bit % 64))))
            return std::nullopt;
    }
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

bool SynonymIndex::isUserEntry(qint64 id) const
{
    return std::binary_search(m_userEntries.begin(), m_userEntries.end(), id);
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
        change = change || u == u'\'' || isAsciiUpper(u);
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
        out[i - begin] = u == u'\'' ? QChar(AcuteAccent) : QChar(asciiLower(u));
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
