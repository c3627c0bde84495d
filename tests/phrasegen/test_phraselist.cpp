/*
 * Unit tests of the phrase list model and the subset planner, run without a GUI. Lists are filled
 * with numbered phrases, so each expected value shows which positions were kept, moved or saved.
 * The save tests write into a temporary home and compare the files byte for byte. The fill test
 * counts model resets to show that a bulk fill reaches views as a single reset.
 */
#include "common/testhome.h"
#include "phrasegen/phraselist.h"

#include <QFile>
#include <QTest>

using namespace wv;

namespace {
// Returns an empty array when the file cannot be opened, so a file that was never written fails
// any comparison with non-empty bytes.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Phrase i is "p" followed by i: numbered(3) gives p0, p1, p2.
std::vector<QString> numbered(int n)
{
    std::vector<QString> out;
    for (int i = 0; i < n; ++i)
        out.push_back(QStringLiteral("p%1").arg(i));
    return out;
}
} // namespace

class TestPhraseList : public QObject
{
    Q_OBJECT

private slots:
    void subsetPlans_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("interval");
        // The rows fix the limits by example: for a list of 10, subsets of 3, 4 and 5 are planned,
        // while 6 is refused, and so is 0.
        QTest::newRow("3 of 10 uses interval 4") << 10 << 3.0 << true << 4;
        QTest::newRow("5 of 10 uses interval 2") << 10 << 5.0 << true << 2;
        QTest::newRow("6 of 10 is refused") << 10 << 6.0 << false << 0;
        QTest::newRow("0 is refused") << 10 << 0.0 << false << 0;
        QTest::newRow("4 of 10: 2.5 rounds to 2, then 3") << 10 << 4.0 << true << 3;
    }

    void subsetPlans()
    {
        QFETCH(int, count);
        QFETCH(double, typed);
        const SubsetPlan plan = planSubset(count, typed);
        QTEST(plan.ok, "ok");
        // Refused rows carry interval 0, which is not compared.
        if (plan.ok)
            QTEST(plan.interval, "interval");
    }

    void subsetKeepsPositions()
    {
        PhraseListModel list;
        list.replaceAll(numbered(10));
        // The plan for 3 of 10 has interval 4, so positions 0, 4 and 8 are kept.
        const std::vector<QString> subset = subsetOf(list, planSubset(10, 3));
        QCOMPARE(subset, (std::vector<QString>{"p0", "p4", "p8"}));
    }

    void paragraphsOfTwo()
    {
        wvtest::TempHome home;
        PhraseListModel list;
        list.replaceAll(numbered(5));
        const QString path = home.file(QStringLiteral("para.txt"));
        QVERIFY(list.saveParagraphs(path, 2));
        // Two phrases per paragraph, each followed by a space, and each paragraph ended by two
        // CRLFs; five phrases make paragraphs of 2, 2 and 1.
        QCOMPARE(readBytes(path), QByteArray("p0 p1 \r\n\r\np2 p3 \r\n\r\np4 \r\n\r\n"));
        QVERIFY(list.saveLines(path));
        QCOMPARE(readBytes(path), QByteArray("p0\r\np1\r\np2\r\np3\r\np4\r\n"));
        // Every fourth phrase from position 0: of five phrases, positions 0 and 4.
        QVERIFY(list.saveEvery(path, 4));
        QCOMPARE(readBytes(path), QByteArray("p0\r\np4\r\n"));
    }

    void editsAndMoves()
    {
        PhraseListModel list;
        list.replaceAll(numbered(3));
        QVERIFY(!list.movePhrase(0, -1));
        QVERIFY(list.movePhrase(0, 1));
        QCOMPARE(list.toStringList(), (QStringList{"p1", "p0", "p2"}));
        QVERIFY(list.movePhrase(2, -1));
        QCOMPARE(list.toStringList(), (QStringList{"p1", "p2", "p0"}));
        QVERIFY(!list.movePhrase(2, 1));
        // The lookup is case-sensitive: "P0" is absent although "p0" is present.
        QCOMPARE(list.indexOf(QStringLiteral("P0")), -1);
        list.removePhrase(0);
        QCOMPARE(list.count(), 2);
        // After p1 is removed the list is p2, p0; row 1's tooltip says position 2, so positions
        // shown to the user count from 1.
        QCOMPARE(list.data(list.index(1), Qt::ToolTipRole).toString(), QStringLiteral("Phrase position : 2"));
    }

    void fillIsSeenOnce()
    {
        PhraseListModel list;
        int resets = 0;
        connect(&list, &QAbstractItemModel::modelReset, this, [&] { ++resets; });
        list.beginFill();
        for (int i = 0; i < 100000; ++i)
            list.appendDuringFill("a phrase");
        QCOMPARE(list.rowCount(), 0); // views see nothing until the end
        list.endFill();
        QCOMPARE(list.rowCount(), 100000);
        // 100000 appends between beginFill and endFill produce exactly one reset.
        QCOMPARE(resets, 1);
    }
};

QTEST_GUILESS_MAIN(TestPhraseList)
#include "test_phraselist.moc"
