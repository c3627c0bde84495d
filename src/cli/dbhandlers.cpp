/*
 * Holds the handlers behind `db`. Each handler checks the shape of its arguments first and returns
 * DbExit::Usage when it is wrong. Most then open the file through openSynonyms, directly or
 * through withSynonyms or onSynonymFile. There, a missing file, a wrong password, a legacy layout
 * or a non-synonym file each gets its own message and DbExit::CannotOpen. Handler bodies run
 * inside guarded, which turns a thrown DbError into a message and DbExit::Failed. An entry's nine
 * slots are indexed 3*g+s, with grades in the order 100, 80, 60.
 */
#include "cli/dbhandlers.h"

#include "cli/command.h"
#include "shell/settings.h"
#include "shell/services.h"
#include "synonyms/bypasslist.h"
#include "synonyms/maintenance.h"
#include "synonyms/spreadsheetimport.h"
#include "synonyms/synonymdb.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace wv::cli {

namespace {

// Index g labels slots 3g to 3g+2, so "80" names slots 3 to 5.
const QStringList GradeNames{"100", "80", "60"};

// Only prints the message; callers return the exit code themselves.
void fail(const QString& text)
{
    Command::err() << "wordvane-cli db: " << text << Qt::endl;
}

void printJson(const QJsonObject& object)
{
    Command::out() << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

// Compares absolute paths against the two built-in databases. A copy stored anywhere else gets an
// empty language, which shows as null in JSON and as a blank in text.
QString languageOf(const QString& path)
{
    const QString p = QFileInfo(path).absoluteFilePath();
    if (p == QFileInfo(EnglishDatabasePath()).absoluteFilePath())
        return QStringLiteral("English");
    if (p == QFileInfo(SpanishDatabasePath()).absoluteFilePath())
        return QStringLiteral("Spanish");
    return QString();
}

std::unique_ptr<Database> openDatabase(const QString& path, int& code)
{
    try {
        return std::make_unique<Database>(path, synonymDatabasePassword());
    } catch (const DbError& e) {
        code = DbExit::CannotOpen;
        if (e.number() == DbErr::FileNotFound)
            fail(QStringLiteral("Synonyms database not found: %1").arg(path));
        else if (e.number() == DbErr::WrongPassword)
            fail(QStringLiteral("%1: Not a valid password. (The database password is the setting \"SynonymsPassword\".)").arg(path));
        else
            fail(QStringLiteral("%1: %2").arg(path, e.message()));
        return nullptr;
    }
}

// A synonym database in the current layout, or a message and the exit code.
std::unique_ptr<Database> openSynonyms(const QString& path, int& code)
{
    auto db = openDatabase(path, code);
    if (!db)
        return nullptr;
    // Layout detection can throw too; that case is reported as a failure to open, not as a handler
    // failure.
    SynonymLayout layout = SynonymLayout::Unknown;
    try {
        layout = detectSynonymLayout(*db);
    } catch (const DbError& e) {
        code = DbExit::CannotOpen;
        fail(QStringLiteral("%1: %2").arg(path, e.message()));
        return nullptr;
    }
    if (layout == SynonymLayout::Current)
        return db;
    code = DbExit::CannotOpen;
    if (layout == SynonymLayout::Legacy)
        fail(QStringLiteral("%1 is in the old single-table layout; start Wordvane once to update it.").arg(path));
    else
        fail(QStringLiteral("%1 is not a synonym database.").arg(path));
    return nullptr;
}

// Runs a handler body; a database error becomes a message and exit code 4.
template<typename Body>
int guarded(Body body)
{
    try {
        // Exceptions other than DbError pass through unchanged.
        return body();
    } catch (const DbError& e) {
        fail(e.message());
        return DbExit::Failed;
    }
}

// Runs a handler body on the synonym database of the request.
template<typename Body>
int withSynonyms(const DbRequest& r, Body body)
{
    int code = DbExit::Ok;
    // The database is owned here and stays open until body has returned.
    auto db = openSynonyms(r.path, code);
    if (!db)
        return code;
    return guarded([&] { return body(*db); });
}

QJsonValue jsonLanguage(const QString& path)
{
    const QString language = languageOf(path);
    return language.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(language);
}

QJsonValue jsonSlot(const QString& stored)
{
    // An empty stored slot becomes JSON null rather than an empty string.
    return stored.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(fromStoredText(stored));
}

// ------------------------------------------------------------------ info

int infoOfLegacy(const DbRequest& r, Database& db)
{
    // A legacy file has one row per head word in the Synonyms table, so the id count is the number
    // of head words.
    const qint64 rows = db.scalar(QStringLiteral("SELECT count(id) FROM Synonyms")).toLongLong();
    if (r.json) {
        printJson({{"file", r.path}, {"language", jsonLanguage(r.path)}, {"layout", "legacy"}, {"head_words", rows}});
        return DbExit::Ok;
    }
    Command::out() << "File: " << r.path << "\nLanguage: " << languageOf(r.path)
                   << "\nLayout: legacy (one table; Wordvane updates it at start)\nHead words: " << rows << Qt::endl;
    return DbExit::Ok;
}

} // namespace

int dbInfo(const DbRequest& r)
{
    int code = DbExit::Ok;
    // info uses openDatabase, not openSynonyms, so a legacy file can still be described instead of
    // rejected.
    auto db = openDatabase(r.path, code);
    if (!db)
        return code;
    return guarded([&] {
        // Every return below is cast to int so that the lambda's deduced return type is the same
        // on all paths.
        const SynonymLayout layout = detectSynonymLayout(*db);
        if (layout == SynonymLayout::Legacy)
            return infoOfLegacy(r, *db);
        if (layout == SynonymLayout::Unknown) {
            fail(QStringLiteral("%1 is not a synonym database.").arg(r.path));
            return int(DbExit::CannotOpen);
        }
        const SynonymCounts c = countSynonyms(*db);
        // A missing bypass table counts as 0 words.
        const qint64 bypass = db->tableExists(QStringLiteral("bypass"))
                                  ? db->scalar(QStringLiteral("SELECT count(*) FROM bypass")).toLongLong() : 0;
        if (r.json) {
            printJson({{"file", r.path}, {"language", jsonLanguage(r.path)}, {"layout", "current"},
                       {"head_words", c.headWords},
                       {"synonyms", QJsonObject{{"100", c.grade100}, {"80", c.grade80}, {"60", c.grade60}}},
                       {"bypass_words", bypass}});
            return int(DbExit::Ok);
        }
        Command::out() << "File: " << r.path << "\nLanguage: " << languageOf(r.path) << "\nLayout: current"
                       << "\nHead words: " << c.headWords << "\nSynonyms 100 %: " << c.grade100
                       << "\nSynonyms 80 %: " << c.grade80 << "\nSynonyms 60 %: " << c.grade60
                       << "\nBypass words: " << bypass << Qt::endl;
        return int(DbExit::Ok);
    });
}

// ------------------------------------------------------------------ lookup

namespace {

void printMatch(const DbRequest& r, const QString& word, int grade, bool extra, const std::optional<SynonymMatch>& m)
{
    // Grade 0, the whole-entry lookup, asks for the list of 60. A grade's slots are printed only
    // when that list contains 3*g+1.
    const QList<int> joined = joinedIndexes(grade == 0 ? 60 : grade);
    if (r.json) {
        QJsonObject o{{"word", word}, {"found", m.has_value()}, {"extra_strong", extra}};
        o.insert(QStringLiteral("grade"), grade == 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(grade));
        if (m) {
            o.insert(QStringLiteral("id"), m->id);
            o.insert(QStringLiteral("head"), fromStoredText(m->entry.head));
            QJsonObject synonyms;
            for (int g = 0; g < 3; ++g) {
                if (!joined.contains(3 * g + 1))
                    continue;
                QJsonArray values;
                for (int s = 0; s < 3; ++s)
                    values.append(jsonSlot(m->entry.synonyms[size_t(3 * g + s)]));
                synonyms.insert(GradeNames[g], values);
            }
            o.insert(QStringLiteral("synonyms"), synonyms);
        }
        printJson(o);
        return;
    }
    if (!m) {
        Command::out() << "Not found: " << word << Qt::endl;
        return;
    }
    Command::out() << "Found: " << fromStoredText(m->entry.head) << '\n';
    for (int g = 0; g < 3; ++g) {
        if (!joined.contains(3 * g + 1))
            continue;
        QStringList values;
        for (int s = 0; s < 3; ++s)
            values << fromStoredText(m->entry.synonyms[size_t(3 * g + s)]); // an empty slot stays empty
        Command::out() << GradeNames[g] << " %: " << values.join(QStringLiteral(", ")) << '\n';
    }
    Command::out().flush();
}

} // namespace

int dbLookup(const DbRequest& r)
{
    if (r.args.size() != 1) {
        fail(QStringLiteral("lookup needs one word (quote a word with blanks)"));
        return DbExit::Usage;
    }
    const bool extra = r.parser.isSet(QStringLiteral("extra-strong"));
    // Grade 0 means the whole entry.
    int grade = 0;
    if (r.parser.isSet(QStringLiteral("grade")) || extra) {
        // A trailing percent sign is dropped, so "80%" reads as 80. --extra-strong without --grade
        // searches grade 100.
        grade = r.parser.isSet(QStringLiteral("grade")) ? r.parser.value(QStringLiteral("grade")).remove(u'%').toInt() : 100;
        if (!isValidGrade(grade)) {
            fail(QStringLiteral("--grade is 100, 80 or 60"));
            return DbExit::Usage;
        }
    }
    return withSynonyms(r, [&](Database& db) {
        const QString& word = r.args[0];
        // Grade 0 selects lookupEntry; --extra-strong selects the reverse search among synonyms;
        // otherwise the lookup is within one grade.
        const std::optional<SynonymMatch> m = grade == 0 ? lookupEntry(db, word)
                                              : extra    ? lookupReverse(db, word, grade)
                                                         : lookupGrade(db, word, grade);
        printMatch(r, word, grade, extra, m);
        // The match, or the "not found" result, is printed before the code is returned; a miss
        // exits with NotDone.
        return m ? int(DbExit::Ok) : int(DbExit::NotDone);
    });
}

// ------------------------------------------------------------------ create, add

int dbCreate(const DbRequest& r)
{
    if (r.args.size() != 1) {
        fail(QStringLiteral("create needs the new file's name"));
        return DbExit::Usage;
    }
    const QString path = QFileInfo(r.args[0]).absoluteFilePath();
    // An existing file is never overwritten and gives NotDone. guarded catches a DbError thrown by
    // createSynonymDatabase.
    if (QFileInfo::exists(path)) {
        fail(QStringLiteral("%1 already exists; it was left as it is.").arg(path));
        return DbExit::NotDone;
    }
    return guarded([&] {
        createSynonymDatabase(path, synonymDatabasePassword());
        Command::out() << "Created " << path << Qt::endl;
        return int(DbExit::Ok);
    });
}

namespace {

// Fills the three boxes of a grade from "a,b,c" (those left over read
// "<Null>"); false when more than three.
bool fillGrade(const QCommandLineParser& parser, const QString& option, int grade, MaintenanceBoxes& boxes)
{
    // A grade that is not given leaves its three slots untouched, which is why update keeps them.
    if (!parser.isSet(option))
        return true;
    const QStringList values = parser.value(option).split(u',');
    if (values.size() > 3) {
        fail(QStringLiteral("--%1 takes at most three synonyms").arg(option));
        return false;
    }
    // "a,,c" fills a, NullMarker and c; "a, b" fills a, b and NullMarker; "a,b,c,d" has already
    // been refused above.
    for (int s = 0; s < 3; ++s) {
        const QString v = s < values.size() ? values[s].trimmed() : QString();
        boxes.synonyms[size_t(3 * grade + s)] = v.isEmpty() ? NullMarker() : v;
    }
    return true;
}

bool fillGrades(const QCommandLineParser& parser, MaintenanceBoxes& boxes)
{
    // && stops at the first grade that has too many values, so only one error is printed.
    return fillGrade(parser, QStringLiteral("syn100"), 0, boxes) && fillGrade(parser, QStringLiteral("syn80"), 1, boxes)
        && fillGrade(parser, QStringLiteral("syn60"), 2, boxes);
}

bool anyGradeGiven(const QCommandLineParser& parser)
{
    return parser.isSet(QStringLiteral("syn100")) || parser.isSet(QStringLiteral("syn80")) || parser.isSet(QStringLiteral("syn60"));
}

// What Add or Update did, as the window says it; the exit code.
int reportSave(const DbRequest& r, const SaveOutcome& outcome)
{
    // NothingToAdd leaves the switch and is named "no_synonyms".
    const auto name = [](SaveKind kind) {
        switch (kind) {
        case SaveKind::Added: return "added";
        case SaveKind::Updated: return "updated";
        case SaveKind::NullRegister: return "null_register";
        case SaveKind::AlreadyExists: return "already_exists";
        case SaveKind::NotModified: return "not_modified";
        case SaveKind::NothingToAdd: break;
        }
        return "no_synonyms";
    };
    const bool done = outcome.kind == SaveKind::Added || outcome.kind == SaveKind::Updated;
    // A journal failure is only reported: the save itself stands, and the exit code stays Ok.
    if (!outcome.journalWritten && done)
        fail(QStringLiteral("the journal could not be written: %1").arg(outcome.journalError));
    // In JSON mode the object is printed for every outcome, with no extra message on failure.
    if (r.json) {
        QJsonArray synonyms;
        for (const QString& s : outcome.newSynonyms)
            synonyms.append(s);
        printJson({{"file", r.path}, {"word", outcome.boxes.word.trimmed()}, {"result", name(outcome.kind)},
                   {"new_synonyms", synonyms}, {"journal_written", outcome.journalWritten}});
    } else if (done) {
        Command::out() << messageOf(outcome.kind) << Qt::endl;
    } else if (outcome.kind == SaveKind::NothingToAdd) {
        fail(QStringLiteral("not added record. Give at least one synonym (--syn100, --syn80, --syn60)."));
    } else {
        fail(messageOf(outcome.kind));
    }
    if (done)
        return DbExit::Ok;
    // A NullRegister outcome counts as a usage error; every other unsaved outcome gives NotDone.
    return outcome.kind == SaveKind::NullRegister ? DbExit::Usage : DbExit::NotDone;
}

// Add and Update open the file themselves; this checks it is a synonym
// database first, with the messages of the other subcommands.
template<typename Body>
int onSynonymFile(const DbRequest& r, Body body)
{
    int code = DbExit::Ok;
    // The database returned by openSynonyms is a temporary and is closed again at once; only the
    // check is kept.
    if (!openSynonyms(r.path, code))
        return code;
    return guarded(body);
}

} // namespace

int dbAdd(const DbRequest& r)
{
    if (r.args.size() != 1 || r.args[0].trimmed().isEmpty()) {
        fail(QStringLiteral("add needs one head word (quote a word with blanks)"));
        return DbExit::Usage;
    }
    MaintenanceBoxes boxes;
    boxes.word = r.args[0];
    // All nine slots start as NullMarker, so grades that are not given are stored as null.
    boxes.synonyms.fill(NullMarker());
    if (!fillGrades(r.parser, boxes))
        return DbExit::Usage;
    // addSynonymBoxes receives the path, not the database opened for the check.
    return onSynonymFile(r, [&] { return reportSave(r, addSynonymBoxes(r.path, boxes)); });
}

int dbUpdate(const DbRequest& r)
{
    if (r.args.size() != 1 || r.args[0].trimmed().isEmpty()) {
        fail(QStringLiteral("update needs one head word (quote a word with blanks)"));
        return DbExit::Usage;
    }
    if (!anyGradeGiven(r.parser)) {
        fail(QStringLiteral("update needs the synonyms to write (--syn100, --syn80, --syn60)"));
        return DbExit::Usage;
    }
    return onSynonymFile(r, [&] {
        std::optional<MaintenanceBoxes> current;
        {
            // The inner block ends db's lifetime before updateSynonymBoxes opens the file by path
            // again.
            auto db = openSynonymDatabaseFile(r.path);
            current = searchSynonymEntry(*db, r.args[0].trimmed());
        }
        if (!current)
            return reportSave(r, SaveOutcome{SaveKind::NotModified, {}, MaintenanceBoxes{r.args[0], {}}, false, {}});
        MaintenanceBoxes boxes = *current;
        // The grades given overwrite the current entry; grades not given keep the values that were
        // read.
        if (!fillGrades(r.parser, boxes))
            return int(DbExit::Usage);
        return reportSave(r, updateSynonymBoxes(r.path, boxes));
    });
}

int dbClear(const DbRequest& r)
{
    if (!r.args.isEmpty()) {
        fail(QStringLiteral("clear takes no argument"));
        return DbExit::Usage;
    }
    // Without --yes nothing is opened or deleted.
    if (!r.parser.isSet(QStringLiteral("yes"))) {
        fail(QStringLiteral("clear deletes every synonym of %1; give --yes to do it (a dated backup is made first)").arg(r.path));
        return DbExit::Usage;
    }
    return onSynonymFile(r, [&] {
        // The dated backup is made first; if it fails, clearSynonymDatabase is never reached.
        const QString backup = datedBackupPath(r.path);
        QString why;
        if (!MakePath(BackupFolder()) || !backupSynonymDatabase(r.path, backup, false, &why)) {
            fail(QStringLiteral("Wordvane could not create a backup of existing database (%1); nothing was deleted.")
                     .arg(why.isEmpty() ? QStringLiteral("cannot make %1").arg(BackupFolder()) : why));
            return int(DbExit::NotDone);
        }
        clearSynonymDatabase(r.path);
        if (r.json)
            printJson({{"file", r.path}, {"backup", backup}, {"cleared", true}});
        else
            Command::out() << "Backup: " << backup << "\nDatabase is now clean!" << Qt::endl;
        return int(DbExit::Ok);
    });
}

int dbBackup(const DbRequest& r)
{
    if (r.args.size() != 1 || r.args[0].trimmed().isEmpty()) {
        fail(QStringLiteral("backup needs the file to write"));
        return DbExit::Usage;
    }
    const QString target = QFileInfo(r.args[0]).absoluteFilePath();
    return onSynonymFile(r, [&] {
        QString why;
        // backup passes true here, where clear passes false. The help texts match this: backup
        // replaces an existing file, while the dated copy from clear is made once a day.
        if (!backupSynonymDatabase(r.path, target, true, &why)) {
            fail(QStringLiteral("The database could not be copied: %1").arg(why));
            return int(DbExit::Failed);
        }
        if (r.json)
            printJson({{"file", r.path}, {"backup", target}});
        else
            Command::out() << "Copied " << r.path << " to " << target << Qt::endl;
        return int(DbExit::Ok);
    });
}

// ------------------------------------------------------------------ bypass

namespace {

int bypassList(const DbRequest& r, Database& db)
{
    QList<BypassWord> words = bypassWords(db);
    // Sorted by the folded form of each word; words whose keys are equal keep their database
    // order.
    std::stable_sort(words.begin(), words.end(),
                     [](const BypassWord& a, const BypassWord& b) { return foldedKey(a.word) < foldedKey(b.word); });
    if (r.json) {
        QJsonArray list;
        for (const BypassWord& w : words)
            list.append(QJsonObject{{"id", w.id}, {"word", w.word}});
        printJson({{"file", r.path}, {"words", list}});
        return DbExit::Ok;
    }
    for (const BypassWord& w : words)
        Command::out() << w.word << '\n';
    Command::out().flush();
    return DbExit::Ok;
}

int bypassAdd(const QString& word, Database& db)
{
    switch (addBypassWord(db, word)) {
    case BypassEdit::Done:
        Command::out() << "Word successfuly added" << Qt::endl;
        return DbExit::Ok;
    case BypassEdit::AlreadyExists:
        fail(QStringLiteral("The word '%1' already exists in the list.").arg(word.trimmed()));
        return DbExit::NotDone;
    // Every other BypassEdit result is treated as a missing word.
    default:
        fail(QStringLiteral("bypass add needs a word"));
        return DbExit::Usage;
    }
}

int bypassRemove(const QString& word, Database& db)
{
    // The returned count is the number of words removed; 0 means the word was not in the list.
    if (removeBypassWord(db, word) == 0) {
        fail(QStringLiteral("The word '%1' is not in the list.").arg(word.trimmed()));
        return DbExit::NotDone;
    }
    Command::out() << "Word successfuly deleted" << Qt::endl;
    return DbExit::Ok;
}

} // namespace

int dbBypass(const DbRequest& r)
{
    const QString action = r.args.value(0);
    const bool takesWord = action == QLatin1String("add") || action == QLatin1String("remove");
    // Only three shapes are accepted: "list" alone, "add WORD" and "remove WORD". For example,
    // "bypass add" with no word, or "bypass list x", is a usage error.
    if (!(action == QLatin1String("list") && r.args.size() == 1) && !(takesWord && r.args.size() == 2)) {
        fail(QStringLiteral("use: db bypass list | db bypass add WORD | db bypass remove WORD"));
        return DbExit::Usage;
    }
    return withSynonyms(r, [&](Database& db) {
        if (action == QLatin1String("list"))
            return bypassList(r, db);
        return action == QLatin1String("add") ? bypassAdd(r.args[1], db) : bypassRemove(r.args[1], db);
    });
}

} // namespace wv::cli

// ------------------------------------------------------------------ import

namespace wv::cli {

int dbImport(const DbRequest& r)
{
    if (r.args.size() != 1 || r.args[0].trimmed().isEmpty()) {
        fail(QStringLiteral("import needs the spreadsheet file (.xlsx, .xls, .ods or .csv)"));
        return DbExit::Usage;
    }
    const QString sheetPath = QFileInfo(r.args[0]).absoluteFilePath();
    // Without --report, the report goes to the default path from RepeatedWordsReportPath.
    const QString reportPath = r.parser.isSet(QStringLiteral("report"))
        ? QFileInfo(r.parser.value(QStringLiteral("report"))).absoluteFilePath()
        : RepeatedWordsReportPath();
    SheetData sheet;
    // The spreadsheet is read before the database is opened; a file that cannot be read gives
    // CannotOpen.
    try {
        sheet = readSpreadsheetFile(sheetPath);
    } catch (const SpreadsheetError& e) {
        fail(e.message());
        return DbExit::CannotOpen;
    }
    return onSynonymFile(r, [&] {
        std::optional<ImportResult> result;
        try {
            // An ImportError gives Failed. Otherwise result is always set when the lines below use
            // it.
            result = importSheetRows(r.path, sheet.rows);
        } catch (const ImportError& e) {
            fail(e.message());
            return int(DbExit::Failed);
        }
        bool reportWritten = false;
        // The repeated-words report is written only when rows were imported; a write failure is
        // reported but does not change the exit code.
        if (result->outcome == ImportOutcome::Imported) {
            reportWritten = writeRepeatedWordsReport(reportPath, result->repeated);
            if (!reportWritten)
                fail(QStringLiteral("The report %1 could not be written.").arg(reportPath));
        }
        const auto outcomeName = [](ImportOutcome o) {
            switch (o) {
            case ImportOutcome::Imported: return QStringLiteral("imported");
            case ImportOutcome::AllRepeated: return QStringLiteral("all_repeated");
            case ImportOutcome::NoRows: return QStringLiteral("no_rows");
            }
            return QString();
        };
        if (r.json) {
            QJsonArray entries, repeated;
            for (const ImportedRow& row : result->rows) {
                // Repeated rows are left out of "entries"; they appear under "repeated" with their
                // number and row.
                if (!row.repeated)
                    entries.append(QJsonObject{{"row", row.row}, {"word", row.word}, {"id", row.id}, {"base", row.base}});
            }
            for (const RepeatedWord& w : result->repeated)
                repeated.append(QJsonObject{{"number", w.number}, {"word", w.word}, {"row", w.row}});
            printJson({{"file", r.path},
                       {"sheet", sheetPath},
                       {"format", formatName(sheet.format)},
                       {"outcome", outcomeName(result->outcome)},
                       {"rows", int(sheet.rows.size())},
                       {"imported", result->imported},
                       {"entries", entries},
                       {"repeated", repeated},
                       {"report", reportWritten ? QJsonValue(reportPath) : QJsonValue(QJsonValue::Null)}});
        } else {
            switch (result->outcome) {
            case ImportOutcome::Imported:
                Command::out() << "Registries imported to data base: " << result->imported << " of " << sheet.rows.size()
                               << " rows into " << r.path << Qt::endl;
                if (reportWritten)
                    Command::out() << result->repeated.size() << " repeated (already present): " << reportPath << Qt::endl;
                break;
            case ImportOutcome::AllRepeated:
                Command::out() << "I do not copy the data base\nAll the registries are equal" << Qt::endl;
                break;
            case ImportOutcome::NoRows:
                Command::out() << "The first sheet has no word in cell A1: nothing to import." << Qt::endl;
                break;
            }
        }
        // Only an actual import exits with Ok; all-repeated and empty sheets give NotDone.
        return int(result->outcome == ImportOutcome::Imported ? DbExit::Ok : DbExit::NotDone);
    });
}

} // namespace wv::cli
