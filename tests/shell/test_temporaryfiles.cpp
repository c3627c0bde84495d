// The temporary files of a run ended by a signal: every noted file goes, a
// released one stays, and no temporary file replaces its target afterwards.
// An interruption is one-way for the whole process, hence a binary of its own.

#include "common/testhome.h"
#include "reliability/faults.h"
#include "shell/replacefile.h"
#include "shell/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace wv;
using namespace wvtest;

class TestTemporaryFiles : public QObject {
    Q_OBJECT

private slots:
    void interruptionRemovesNotedFilesAndStopsRenames()
    {
        const TempHome home;
        const QString folder = home.file(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/phrases.txt");
        const QByteArray old = QByteArrayLiteral("old contents\n");
        QVERIFY(writeAll(target, old));

        ReplaceFile replaced(target);
        QVERIFY(replaced.open());
        QVERIFY(replaced.write("new\n", 4));
        const QString working = folder + QStringLiteral("/A.tmp");
        QVERIFY(writeAll(working, "working list\n"));
        const TemporaryFileNote workingNote(working);
        const QString finished = folder + QStringLiteral("/Mix_0_A.Txt");
        QVERIFY(writeAll(finished, "finished\n"));
        TemporaryFileNote finishedNote(finished);
        finishedNote.release();
        QCOMPARE(filesIn(folder).size(), 4);
        QVERIFY(!temporaryFilesInterrupted());

        removeTemporaryFilesForInterruption();
        QVERIFY(temporaryFilesInterrupted());
        QCOMPARE(filesIn(folder), (QStringList{"Mix_0_A.Txt", "phrases.txt"}));
        QVERIFY(!replaced.commit());
        QCOMPARE(readAll(target), old);

        // Nothing new is made either.
        ReplaceFile later(target);
        QVERIFY(!later.open());
        QCOMPARE(filesIn(folder), (QStringList{"Mix_0_A.Txt", "phrases.txt"}));
        QCOMPARE(readAll(target), old);
    }
};

QTEST_GUILESS_MAIN(TestTemporaryFiles)
#include "test_temporaryfiles.moc"
