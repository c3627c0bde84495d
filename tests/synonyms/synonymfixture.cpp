/*
 * Builds the synonym test databases and the inputs used to probe them. fixtureEntries holds head
 * words, each with nine slot values that include markers, padding, accents and deliberate gaps.
 * createFixtureDatabase writes these rows in one transaction into Words and the nine slot tables,
 * then adds an orphan slot row and a few bypass words. createLegacyDatabase builds the older
 * single-table layout from raw string rows. fixtureProbeWords derives case, padding and spelling
 * variants for lookups, and fileHash gives a SHA-256 of a file so results can be compared.
 */
#include "synonymfixture.h"

#include "synonyms/database.h"

#include <QCryptographicHash>
#include <QFile>

namespace wvtest {

namespace {
const QString N = QStringLiteral("<Null>");
// A "#" slot value means that no row is inserted for that slot at all, unlike N, which stores the
// marker text.
const QString NoRow = QStringLiteral("#");
} // namespace

// Built once on first use. Each values list has nine entries, where entry i-1 belongs to slot
// table i.
const QList<RawEntry>& fixtureEntries()
{
    static const QList<RawEntry> list{
        // markers in several spellings, padded values
        {1, "big", {"large", "huge", "<Null>", "great", "<null>", "vast", " Immense ", "<NULL>", "grand"}},
        // accents and case
        {2, "Canción", {"tonada", "melodía", N, "cantar", N, N, "aire", N, N}},
        {3, "árbol", {"planta", N, N, "Arbusto", N, N, "tronco", N, N}},
        // stored apostrophe
        {4, "don´t", {"do not", N, N, "avoid", N, N, N, N, N}},
        // the same head word again, higher id: lookups give id 1
        {5, "BIG", {"enormous", N, N, N, N, N, N, N, N}},
        // a missing 100 % row: found by no grade lookup
        {6, "small", {"little", NoRow, "minor", "slight", N, N, "petty", N, N}},
        // a missing 60 % row: found at 100 % and 80 % only
        {7, "tiny", {"minute", N, N, "wee", N, N, NoRow, "teeny", N}},
        // reverse lookups: "vast" is a 100 % synonym here, 80 % of "big"
        {8, "large", {"big", "vast", N, "ample", N, N, "huge", N, N}},
        // a padded head word and an SQL NULL slot
        {9, "padded   ", {QString(), "filled", N, N, N, N, N, N, N}},
        // multi-word head word
        {10, "look after", {"mind", "tend", N, "watch", N, N, N, N, N}},
        // an empty slot value (not the marker)
        {11, "quiet", {"", "calm", N, "still", N, N, N, N, N}},
        // upper-case accented head word
        {12, "ÉXITO", {"triunfo", N, N, "logro", N, N, N, N, N}},
    };
    return list;
}

void createFixtureDatabase(const QString& path, const QString& password)
{
    // createSynonymDatabase creates the schema first, and the inserts below rely on it.
    wv::createSynonymDatabase(path, password);
    wv::Database db(path, password);
    wv::Transaction tx(db);
    for (const RawEntry& e : fixtureEntries()) {
        db.execute(QStringLiteral("INSERT INTO Words (idWord, Words) VALUES (?, ?)"), {e.id, e.head});
        // SynonymTables and SynonymColumns are indexed from 1, hence the loop over 1..9 and the
        // offset into values.
        for (int i = 1; i <= 9; ++i) {
            const QString& v = e.values[i - 1];
            if (v == NoRow)
                continue;
            db.execute(QStringLiteral("INSERT INTO %1 (idWord, %2) VALUES (?, ?)")
                           .arg(wv::SynonymTables()[i], wv::SynonymColumns()[i]),
                       {e.id, v.isNull() ? QVariant() : QVariant(v)});
        }
    }
    // a slot row without a head word
    db.execute(QStringLiteral("INSERT INTO Syns1100 (idWord, Syn1100) VALUES (99, 'orphan')"));
    for (const QString& w : {QStringLiteral("the"), QStringLiteral("Ñandú"), QStringLiteral("o´clock")})
        db.execute(QStringLiteral("INSERT INTO bypass (word) VALUES (?)"), {w});
    tx.commit();
}

void createLegacyDatabase(const QString& path, const QString& password, const QList<QStringList>& rows)
{
    // Mode::Create opens a new file without the synonym schema, so both tables are created here.
    wv::Database db(path, password, wv::Database::Mode::Create);
    db.execute(QStringLiteral("CREATE TABLE Synonyms (id INTEGER, Word CHAR(15), p1100 CHAR(20), p2100 CHAR(20), "
                              "p3100 CHAR(20), p180 CHAR(20), p280 CHAR(20), p380 CHAR(20), p160 CHAR(20), "
                              "p260 CHAR(20), p360 CHAR(20))"));
    db.execute(QStringLiteral("CREATE TABLE bypass (wID INTEGER PRIMARY KEY AUTOINCREMENT, word TEXT)"));
    wv::Statement insert(db, QStringLiteral("INSERT INTO Synonyms VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QStringList& row : rows) {
        for (int i = 0; i < 11; ++i) {
            // row.value returns a null string past the end of a short row, so missing columns are
            // bound as NULL. The id is also bound as text.
            const QString v = row.value(i);
            insert.bind(i + 1, v.isNull() ? QVariant() : QVariant(v));
        }
        insert.execute();
    }
}

QStringList fixtureProbeWords()
{
    QStringList words;
    for (const RawEntry& e : fixtureEntries()) {
        // Each head word is probed as stored, in upper case, in lower case, and with surrounding
        // spaces.
        words << e.head << e.head.toUpper() << e.head.toLower() << QStringLiteral("  ") + e.head + QStringLiteral(" ");
        for (const QString& s : e.values) {
            // Null slots and "#" gaps were never stored, so they are not probed.
            if (!s.isNull() && s != QStringLiteral("#"))
                words << s << s.toUpper();
        }
    }
    // These cover other apostrophe forms, accents written with a combining mark, unaccented
    // spellings, markers, the empty string, an unstored word and an extra inner space.
    words << "don't" << "DON'T" << "don`t" << QStringLiteral(u"don\u2019t") << QStringLiteral(u"cancio\u0301n")
          << QStringLiteral(u"MELODI\u0301A") << "orphan" << "missing" << "" << "<Null>" << "<null>" << "Cancion"
          << "arbol" << "éxito" << "look  after";
    // removeDuplicates keeps the first occurrence of each word, so the probe order stays stable.
    words.removeDuplicates();
    return words;
}

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    // An unreadable file yields an empty array, which differs from any SHA-256 hash. The whole
    // file is read into memory.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace wvtest
