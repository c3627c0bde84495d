#pragma once
// Small synonym databases written by the tests themselves: each test names
// its own entries, these build the database and the index over it.

#include "synonyms/synonymdb.h"
#include "synonyms/synonymschema.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wv {
class SynonymIndex;
}

namespace wvtest {

class TempHome;

// The password of the engines' fixture databases.
inline const QString FixturePassword = QStringLiteral("fixture");

// Head word, then the slots in order (100 %, 80 %, 60 %...); "" is an empty slot.
wv::SynonymEntry entry(const QString& head, const QStringList& values);

// A new synonym database at path holding every one of entries and the bypass
// words; false (with the test failed) when one did not go in.
bool createSynonymFixture(const QString& path, const std::vector<wv::SynonymEntry>& entries,
                          const QStringList& bypass = {}, const QString& password = FixturePassword);

// The same database as home's "fixture.mdb", loaded into index.
bool loadSynonymFixture(const TempHome& home, wv::SynonymIndex& index, const std::vector<wv::SynonymEntry>& entries,
                        const QStringList& bypass = {});

// The same database at path, with the program's password, made the synonym
// database the windows and commands use.
bool useSynonymFixture(const QString& path, const std::vector<wv::SynonymEntry>& entries, const QStringList& bypass = {});

// A look-up's answer on one line: id, head word and slots, or "(none)".
QString describe(const std::optional<wv::SynonymMatch>& match);

} // namespace wvtest
