/*
 * Builds small synonym databases from entries each test names, then loads them into a SynonymIndex
 * or installs them as the program's synonym database. Every builder goes through
 * createSynonymFixture, which reports failed inserts as a failed test and returns false, so
 * callers stop before loading or switching paths.
 */
#include "common/synonymentries.h"

#include "common/testhome.h"
#include "shell/settings.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QtTest>

namespace wvtest {

wv::SynonymEntry entry(const QString& head, const QStringList& values)
{
    wv::SynonymEntry e;
    e.head = head;
    // Values past wv::SlotCount are dropped, and missing values leave the remaining slots as
    // default-constructed strings.
    for (int i = 0; i < wv::SlotCount && i < values.size(); ++i)
        e.synonyms[size_t(i)] = values[i];
    return e;
}

bool createSynonymFixture(const QString& path, const std::vector<wv::SynonymEntry>& entries, const QStringList& bypass,
                          const QString& password)
{
    wv::createSynonymDatabase(path, password);
    wv::Database db(path, password);
    // QCOMPARE returns from a void function on failure, so the checks run inside a lambda and the
    // bool result is read back through currentTestFailed.
    [&] {
        QCOMPARE(wv::addSynonymEntries(db, entries), int(entries.size()));
        for (const QString& word : bypass)
            QCOMPARE(wv::addBypassWord(db, word), wv::BypassEdit::Done);
    }();
    return !QTest::currentTestFailed();
}

bool loadSynonymFixture(const TempHome& home, wv::SynonymIndex& index, const std::vector<wv::SynonymEntry>& entries,
                        const QStringList& bypass)
{
    const QString path = home.file(QStringLiteral("fixture.mdb"));
    if (!createSynonymFixture(path, entries, bypass))
        return false;
    // FixturePassword matches the default password createSynonymFixture used to write the file.
    index.load(path, FixturePassword);
    return true;
}

bool useSynonymFixture(const QString& path, const std::vector<wv::SynonymEntry>& entries, const QStringList& bypass)
{
    // This uses the program's own password rather than FixturePassword, because the windows and
    // commands open the file with it.
    if (!createSynonymFixture(path, entries, bypass, wv::synonymDatabasePassword()))
        return false;
    wv::setSynonymDatabasePath(path);
    return true;
}

QString describe(const std::optional<wv::SynonymMatch>& match)
{
    if (!match)
        return QStringLiteral("(none)");
    QStringList parts{QString::number(match->id), match->entry.head};
    for (const QString& s : match->entry.synonyms)
        parts << s;
    return parts.join(u'|');
}

} // namespace wvtest
