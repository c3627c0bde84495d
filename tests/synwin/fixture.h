#pragma once
// A data folder with a small English synonym database, for the windows of
// the automatic run.

#include "common/testhome.h"
#include "engine/sentencefit.h"
#include "shell/settings.h"
#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/synonymschema.h"

#include <vector>

namespace wvtest {

// head word, its first 100 % slot, its first 80 % slot ("" for "<Null>").
inline wv::SynonymEntry entry(const QString& head, const QString& slot1100, const QString& slot180 = QString())
{
    wv::SynonymEntry e;
    e.head = head;
    e.synonyms[0] = slot1100;
    e.synonyms[3] = slot180;
    return e;
}

class SynonymHome {
public:
    SynonymHome()
    {
        const QString path = home.file(QStringLiteral("synonyms.mdb"));
        wv::createSynonymDatabase(path, wv::synonymDatabasePassword());
        wv::Database db(path, wv::synonymDatabasePassword());
        const std::vector<wv::SynonymEntry> entries = {
            entry(QStringLiteral("big"), QStringLiteral("large")),
            entry(QStringLiteral("house"), QStringLiteral("home")),
            entry(QStringLiteral("ice cream"), QStringLiteral("gelato")),
            entry(QStringLiteral("apple"), QStringLiteral("pear")),
            entry(QStringLiteral("quick"), QString(), QStringLiteral("speedy")),
            entry(QStringLiteral("cat"), QStringLiteral("kitty")),
        };
        wv::addSynonymEntries(db, entries);
        wv::addBypassWord(db, QStringLiteral("cat"));
        wv::setSynonymDatabasePath(path);
        // These windows are tested on the plain run; the fit has its own tests.
        wv::writeFitSettings(wv::FitSettings{false, false});
    }

    TempHome home;
};

} // namespace wvtest
