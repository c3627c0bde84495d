/*
 * Backs the hand edits of a synonym database: search, Add, Update, Delete all, dated backups, the
 * checks of Open, and the additions journal beside the program. Add and Update normalize the typed
 * boxes, open the file at path, run their checks, write through addSynonymWord or
 * updateSynonymWord and release the connection. Then finish appends a journal line and calls
 * synonymDatabaseChanged, so the in-memory index or the file's snapshot sees the change. A journal
 * failure is only reported in the SaveOutcome; the database change stays. The maintenance path is
 * one process-wide string, empty until setMaintenanceDatabasePath.
 */
#include "synonyms/maintenance.h"

#include "shell/services.h"
#include "shell/settings.h"
#include "shell/temporaryfiles.h"
#include "synonyms/database.h"
#include "synonyms/synonymdb.h"
#include "synonyms/synonymindex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>

#include <sys/statvfs.h>

namespace wv {

namespace {

// Function-local static: made on first use and shared by every caller in the process.
QString& maintenancePath()
{
    static QString path;
    return path;
}

const QString JournalPrefix = QStringLiteral("wvaj");
const QString JournalExtension = QStringLiteral(".jnl");

// Blank boxes read "<Null>"; the rest stay as typed.
void fillBlankSlots(MaintenanceBoxes& boxes)
{
    for (QString& s : boxes.synonyms) {
        if (s.trimmed().isEmpty())
            s = NullMarker();
    }
}

// Everything is trimmed, and a slot holding the null marker becomes an empty string, the form an
// empty slot takes in a SynonymEntry.
SynonymEntry entryOf(const MaintenanceBoxes& boxes)
{
    SynonymEntry e;
    e.head = boxes.word.trimmed();
    for (int i = 0; i < SlotCount; ++i) {
        const QString v = boxes.synonyms[size_t(i)].trimmed();
        e.synonyms[size_t(i)] = isNullMarker(v) ? QString() : v;
    }
    return e;
}

// The boxes keep their order and duplicates are not removed.
QStringList writtenSynonyms(const MaintenanceBoxes& boxes)
{
    QStringList list;
    for (const QString& s : boxes.synonyms) {
        if (!s.trimmed().isEmpty() && !isNullMarker(s))
            list << s.trimmed();
    }
    return list;
}

// Runs only after the database connection is released; the journal line gets the boxes as written,
// "<Null>" included.
void finish(SaveOutcome& outcome, const QString& path)
{
    outcome.newSynonyms = writtenSynonyms(outcome.boxes);
    outcome.journalWritten = appendJournalLine(outcome.boxes, &outcome.journalError);
    synonymDatabaseChanged(path);
}

// The stored head word equal to word (ignoring case, "'" as "´"), also
// when its slot rows are gone ("Delete all" leaves the head words): the
// user must be able to give it synonyms again.
std::optional<QString> storedHead(Database& db, const QString& word)
{
    // When several head words match ignoring case, the one with the lowest idWord is returned,
    // trimmed.
    const QVariant head = db.scalar(QStringLiteral("SELECT Words FROM Words WHERE Words = ? COLLATE WVNOCASE ORDER BY idWord"),
                                    {toStoredText(word.trimmed())});
    return head.isNull() ? std::nullopt : std::optional<QString>(head.toString().trimmed());
}

int leadingNumber(const QString& line, bool* ok)
{
    // Optional blanks, an optional minus sign, then digits: "  12;\"big\"" gives 12 with *ok true,
    // while a line starting with a quote gives 0 with *ok false, as does a number too large for
    // int.
    static const QRegularExpression digits(QStringLiteral("^\\s*(-?\\d+)"));
    const QRegularExpressionMatch m = digits.match(line);
    *ok = m.hasMatch();
    return *ok ? m.captured(1).toInt(ok) : 0;
}

} // namespace

QString MaintenanceDatabasePath()
{
    return maintenancePath().isEmpty() ? SynonymDatabasePath() : maintenancePath();
}

void setMaintenanceDatabasePath(const QString& path)
{
    maintenancePath() = path;
}

bool holdsValue(const QString& box)
{
    return !box.isEmpty() && box != NullMarker();
}

std::optional<MaintenanceBoxes> searchSynonymEntry(Database& db, const QString& word)
{
    // An empty Words table finds nothing, without trying a lookup.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM Words")).toLongLong() == 0)
        return std::nullopt;
    const std::optional<SynonymMatch> m = lookupEntry(db, toStoredText(word));
    MaintenanceBoxes boxes;
    if (!m) {
        // lookupEntry found no entry: fall back to the head word alone, with every slot reading
        // the null marker.
        const std::optional<QString> head = storedHead(db, word);
        if (!head)
            return std::nullopt;
        boxes.word = fromStoredText(*head);
        boxes.synonyms.fill(NullMarker());
        return boxes;
    }
    boxes.word = fromStoredText(m->entry.head);
    for (int i = 0; i < SlotCount; ++i) {
        const QString v = m->entry.synonyms[size_t(i)];
        // Empty slots read the null marker; the others are turned back from stored form.
        boxes.synonyms[size_t(i)] = v.isEmpty() ? NullMarker() : fromStoredText(v);
    }
    return boxes;
}

QString messageOf(SaveKind kind)
{
    switch (kind) {
    case SaveKind::Added: return QStringLiteral("Added record.");
    case SaveKind::Updated: return QStringLiteral("Updated registry.");
    case SaveKind::NullRegister: return QStringLiteral("You cannot add a null register.");
    case SaveKind::AlreadyExists: return QStringLiteral("The word already exists in the database");
    case SaveKind::NotModified: return QStringLiteral("The register has not been modified.");
    // NothingToAdd gives an empty message, so the caller has nothing to show.
    case SaveKind::NothingToAdd: break;
    }
    return QString();
}

SaveOutcome addSynonymBoxes(const QString& path, MaintenanceBoxes boxes)
{
    SaveOutcome outcome;
    // A blank word becomes the marker, so the returned boxes show it and the test below refuses it
    // before the file is opened.
    if (boxes.word.trimmed().isEmpty())
        boxes.word = NullMarker();
    outcome.boxes = boxes;
    if (boxes.word == NullMarker()) {
        outcome.kind = SaveKind::NullRegister;
        return outcome;
    }
    auto db = openSynonymDatabaseFile(path);
    // The existence test comes first, ignoring case and with "'" as "´".
    if (!db->scalar(QStringLiteral("SELECT idWord FROM Words WHERE Words = ? COLLATE WVNOCASE"), {toStoredText(boxes.word.trimmed())})
             .isNull()) {
        outcome.kind = SaveKind::AlreadyExists;
        return outcome;
    }
    // Reached only for a word that is not stored; the comparison is exact, so "<Null>" was refused
    // above and only this lower-case spelling is caught here.
    if (boxes.word == QLatin1String("<null>")) {
        outcome.kind = SaveKind::NotModified;
        return outcome;
    }
    // Blank slots are filled before outcome.boxes is set again, so the journal line and the
    // returned boxes carry "<Null>" wherever nothing was typed.
    fillBlankSlots(boxes);
    outcome.boxes = boxes;
    // AlreadyExists here covers a match the first test missed; NoSynonyms and EmptyWord end as
    // NothingToAdd, which shows no message.
    switch (addSynonymWord(*db, entryOf(boxes))) {
    case AddWordResult::Added:
        break;
    case AddWordResult::AlreadyExists:
        outcome.kind = SaveKind::AlreadyExists;
        return outcome;
    case AddWordResult::NoSynonyms:
    case AddWordResult::EmptyWord:
        outcome.kind = SaveKind::NothingToAdd;
        return outcome;
    }
    // The connection is closed before finish, whose index reload reads this same file.
    db.reset();
    outcome.kind = SaveKind::Added;
    finish(outcome, path);
    return outcome;
}

SaveOutcome updateSynonymBoxes(const QString& path, MaintenanceBoxes boxes)
{
    SaveOutcome outcome;
    if (boxes.word.trimmed().isEmpty())
        boxes.word = NullMarker();
    outcome.boxes = boxes;
    if (boxes.word == NullMarker()) {
        outcome.kind = SaveKind::NullRegister;
        return outcome;
    }
    auto db = openSynonymDatabaseFile(path);
    // A word that is not stored is reported as not modified and is never added by Update.
    const std::optional<QString> head = storedHead(*db, boxes.word);
    if (!head) {
        outcome.kind = SaveKind::NotModified;
        return outcome;
    }
    // The head word is the one found: Update changes the synonyms only.
    SynonymEntry entry = entryOf(boxes);
    // Example: typing "Apple" for the stored "apple" updates the synonyms of "apple" and keeps its
    // spelling.
    entry.head = fromStoredText(*head);
    if (updateSynonymWord(*db, *head, entry) != UpdateWordResult::Updated) {
        outcome.kind = SaveKind::NotModified;
        return outcome;
    }
    db.reset();
    outcome.kind = SaveKind::Updated;
    finish(outcome, path);
    return outcome;
}

// ---------------------------------------------------------------- journal

qint32 volumeSerialOf(const QString& folder)
{
    // The file-system id from statvfs, cut to its low 32 bits and read as signed; 0 when statvfs
    // fails, so a journal path is still made.
    struct statvfs vfs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &vfs) != 0)
        return 0;
    return qint32(quint32(quint64(vfs.f_fsid) & 0xffffffffu));
}

QString AdditionsJournalPath()
{
    // The name is joined to AppPath() without adding a separator.
    return AppPath() + JournalPrefix + QString::number(volumeSerialOf(AppPath())) + JournalExtension;
}

int nextJournalNumber(const QString& path)
{
    const QString text = ReadTextFile(path);
    // Any line ending splits and empty lines are dropped, so a trailing line end does not hide the
    // last numbered line.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return 0;
    bool ok = false;
    // Example: a last line "7;..." gives 8; a last line without a number, after lines numbered 3
    // and 5, gives 6; with no numbered line at all, -1 + 1 = 0.
    const int last = leadingNumber(lines.last(), &ok);
    if (ok)
        return last + 1;
    int highest = -1;
    for (const QString& line : lines) {
        const int n = leadingNumber(line, &ok);
        if (ok)
            highest = std::max(highest, n);
    }
    return highest + 1;
}

QString journalLine(int number, const MaintenanceBoxes& boxes)
{
    QStringList fields{QString::number(number), u'"' + boxes.word + u'"'};
    // Example: 3;"big";"large";"<Null>";... where an empty box is written as the null marker.
    for (const QString& s : boxes.synonyms)
        fields << u'"' + (s.isEmpty() ? NullMarker() : s) + u'"';
    return fields.join(u';');
}

bool appendJournalLine(const MaintenanceBoxes& boxes, QString* error)
{
    const QString path = AdditionsJournalPath();
    QFile file(path);
    // Worked out before opening, from the file's content as it stands.
    const int number = nextJournalNumber(path);
    if (!file.open(QIODevice::Append)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // Kept so that a failed write can cut the file back to its old length.
    const qint64 before = file.size();
    // Each line ends in CR LF and is written as UTF-8.
    const QByteArray line = (journalLine(number, boxes) + QStringLiteral("\r\n")).toUtf8();
    if (file.write(line) != line.size() || !file.flush()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        // A line cut short would spoil the numbering of the next one.
        file.resize(before);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- backups

QString BackupFolder()
{
    return AppPath() + QStringLiteral("DBBackups/");
}

QString datedBackupPath(const QString& databasePath, const QDate& date)
{
    return BackupFolder() + FileNameOf(databasePath, false) + u'_' + date.toString(QStringLiteral("MM-dd-yyyy"))
        + QStringLiteral(".mdb");
}

bool backupSynonymDatabase(const QString& source, const QString& destination, bool replace, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The source must exist as a regular file.
    if (!QFileInfo(source).isFile())
        return fail(QStringLiteral("Could not find the file %1.").arg(source));
    const QString target = QFileInfo(destination).absoluteFilePath();
    // Canonical paths are compared, so another spelling of the source's path is refused; a target
    // that does not exist has an empty canonical path and never matches.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        return fail(QStringLiteral("%1 is the database itself.").arg(target));
    // Without replace an existing target is refused up front; the final rename checks again.
    if (!replace && QFileInfo::exists(target))
        return fail(QStringLiteral("%1 already exists.").arg(target));
    try {
        // A read transaction keeps every writer out while the bytes are copied.
        Database db(source, synonymDatabasePassword());
        db.execute(QStringLiteral("BEGIN"));
        // The read makes the open transaction take its lock, which BEGIN alone does not do in
        // SQLite.
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // Made in the target's folder, so the final rename stays within one file system.
        QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.wvbackup-XXXXXX"));
        QFile in(source);
        bool copied = temp.open() && in.open(QIODevice::ReadOnly);
        while (copied && !in.atEnd()) {
            const QByteArray block = in.read(1 << 20);
            // The file is read in 1 MiB blocks, and an empty block before atEnd counts as a failed
            // copy.
            copied = !block.isEmpty() && temp.write(block) == block.size();
        }
        copied = copied && temp.flush();
        // Naming the file puts it on disk: from here it is noted, so that an
        // interrupted run removes it.
        const QString written = temp.fileName();
        TemporaryFileNote note(written);
        // Taken while the temporary file is still open, so the reason for a failed write is kept
        // past its close.
        const QString writeError = temp.errorString();
        // The lock is released once the bytes are read, before the rename, whether or not the copy
        // worked.
        db.execute(QStringLiteral("COMMIT"));
        if (!copied)
            return fail(QStringLiteral("Could not write %1: %2").arg(target, writeError));
        temp.close();
        // From here the temporary file outlives temp; dropTemp removes it when the rename fails.
        temp.setAutoRemove(false);
        const auto dropTemp = [&written] { QFile::remove(written); };
        // Replacing swaps the file in one step, so a failure keeps the old
        // copy; QFile::rename never replaces, so a copy made meanwhile by
        // someone else stays when we were not asked to replace.
        const bool moved = commitTemporaryFile(QFile::encodeName(written), [&] {
            return replace
                ? std::rename(QFile::encodeName(written).constData(), QFile::encodeName(target).constData()) == 0
                : QFile::rename(written, target);
        });
        // The temporary name is gone by now: renamed to target, or removed just below.
        note.release();
        if (!moved) {
            dropTemp();
            return fail(QStringLiteral("Could not write %1.").arg(target));
        }
        // The copy takes the source's permissions instead of the temporary file's.
        QFile::setPermissions(target, QFile::permissions(source));
        return true;
    } catch (const DbError& e) {
        return fail(e.message());
    }
}

void clearSynonymDatabase(const QString& path)
{
    {
        // The inner block closes the connection before the index is reloaded from the file.
        auto db = openSynonymDatabaseFile(path);
        deleteAllSynonyms(*db);
    }
    synonymDatabaseChanged(path);
}

void synonymDatabaseChanged(const QString& path)
{
    // Absolute paths are compared, not canonical ones, so a link to the language's database counts
    // as another file.
    const QString changed = QFileInfo(path).absoluteFilePath();
    try {
        if (QFileInfo(SynonymDatabasePath()).absoluteFilePath() == changed) {
            currentSynonymIndex(); // reloads what changed, writing the snapshot again
            return;
        }
        // Another file is reloaded only when it already has a snapshot; a file without one gets
        // none made here.
        if (QFileInfo::exists(SynonymIndex::snapshotPathFor(changed))) {
            SynonymIndex index;
            index.load(changed, synonymDatabasePassword());
        }
    } catch (const std::exception&) {
        // The change itself is made; the next run reads the file again.
    }
}

// ---------------------------------------------------------------- Open

OpenCheckResult checkMaintenanceFile(const QString& path)
{
    OpenCheckResult r;
    std::unique_ptr<Database> db;
    try {
        db = std::make_unique<Database>(path, synonymDatabasePassword());
        // A missing Words table is raised as NoSuchTable, so it passes through the same mapping
        // below and reads as TableMissing.
        if (!db->tableExists(QStringLiteral("Words")))
            throw DbError(DbErr::NoSuchTable, 0, QStringLiteral("The file has no table 'Words'."));
    } catch (const DbError& e) {
        r.number = e.number();
        r.message = e.message();
        r.check = e.number() == DbErr::WrongPassword ? OpenCheck::WrongPassword
                  : e.number() == DbErr::NoSuchTable ? OpenCheck::TableMissing
                                                     : OpenCheck::OtherError;
        return r;
    }
    try {
        Statement st(*db, QStringLiteral("SELECT idword, words FROM Words"));
        // An error raised while reading the two columns is reported with atColumns set;
        // NoSuchTable and TooFewParameters read as WrongFormat.
        st.step();
    } catch (const DbError& e) {
        r.atColumns = true;
        r.number = e.number();
        r.message = e.message();
        r.check = e.number() == DbErr::NoSuchTable || e.number() == DbErr::TooFewParameters ? OpenCheck::WrongFormat
                                                                                            : OpenCheck::OtherError;
        return r;
    }
    return r;
}

} // namespace wv
