#pragma once
// Synonym database files for the tests: a small database holding the odd
// cases the readers must cope with, and a legacy single-table file.

#include "synonyms/synonymschema.h"

#include <QString>
#include <QStringList>

namespace wvtest {

// One raw row set: head word and the nine slot values exactly as stored;
// a null QString stores SQL NULL, "#" stores no row in that slot table.
struct RawEntry {
    qint64 id;
    QString head;
    QStringList values; // nine slot values
};

// The entries of the lookup fixture (see synonymfixture.cpp for the cases).
const QList<RawEntry>& fixtureEntries();

// Creates a synonym database at path with the fixture's rows, an orphan slot
// row (no head word) and the bypass words.
void createFixtureDatabase(const QString& path, const QString& password);

// A file in the legacy layout: table Synonyms (id, Word, p1100..p360) and no
// relations, holding rows (id, then ten values).
void createLegacyDatabase(const QString& path, const QString& password, const QList<QStringList>& rows);

// Every text worth looking up in the fixture, in several spellings.
QStringList fixtureProbeWords();

// SHA-256 of the file's bytes.
QByteArray fileHash(const QString& path);

} // namespace wvtest
