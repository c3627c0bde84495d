#pragma once
// A data folder with a small English synonym database, for the windows of
// the automatic run.

#include "common/synonymentries.h"
#include "common/testhome.h"
#include "engine/sentencefit.h"
#include "shell/settings.h"

#include <QtTest>

namespace wvtest {

class SynonymHome {
public:
    SynonymHome()
    {
        QVERIFY(useSynonymFixture(home.file(QStringLiteral("synonyms.mdb")),
                                  {
                                      entry(QStringLiteral("big"), {QStringLiteral("large")}),
                                      entry(QStringLiteral("house"), {QStringLiteral("home")}),
                                      entry(QStringLiteral("ice cream"), {QStringLiteral("gelato")}),
                                      entry(QStringLiteral("apple"), {QStringLiteral("pear")}),
                                      entry(QStringLiteral("quick"), {QString(), QString(), QString(), QStringLiteral("speedy")}),
                                      entry(QStringLiteral("cat"), {QStringLiteral("kitty")}),
                                  },
                                  {QStringLiteral("cat")}));
        // These windows are tested on the plain run; the fit has its own tests.
        wv::writeFitSettings(wv::FitSettings{false, false});
    }

    TempHome home;
};

} // namespace wvtest
