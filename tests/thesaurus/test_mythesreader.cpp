// MyThes reader: both encodings, markers, dropped terms and malformed files.

#include "synonyms/thesaurus/mythesreader.h"

#include <QtTest>

using wv::ThesaurusRelation;

namespace {

// Linear search by exact head text; the pointer points into the vector and is valid only while it
// lives, and it is nullptr when no entry has that head.
const wv::ThesaurusEntry* findEntry(const std::vector<wv::ThesaurusEntry>& entries, const QString& head)
{
    for (const auto& entry : entries) {
        if (entry.head == head)
            return &entry;
    }
    return nullptr;
}

// Projects a meaning's terms onto their texts, in file order, so a whole meaning compares in one
// call.
QStringList texts(const wv::ThesaurusMeaning& meaning)
{
    QStringList list;
    for (const auto& term : meaning.terms)
        list << term.text;
    return list;
}

// Same projection as texts(), but of each term's relation, in the same order.
QList<ThesaurusRelation> relations(const wv::ThesaurusMeaning& meaning)
{
    QList<ThesaurusRelation> list;
    for (const auto& term : meaning.terms)
        list << term.relation;
    return list;
}

} // namespace

class TestMythesReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsUtf8FileWithMarkers()
    {
        // WV_TEST_DATA is a path set by the build, so the fixtures are found from any working
        // folder.
        const auto entries = wv::readMythesFile(QStringLiteral(WV_TEST_DATA "/th_en_fixture.dat"));
        QCOMPARE(entries.size(), size_t(5));
        QCOMPARE(entries.front().head, QStringLiteral("house"));
        QCOMPARE(entries.front().meanings.size(), size_t(3));
        // The second meaning of the first entry, "house".
        const auto& family = entries.front().meanings[1];
        QCOMPARE(family.partOfSpeech, QStringLiteral("noun"));
        QCOMPARE(texts(family), (QStringList{"family", "household", "home", "menage", "unit"}));
        // The test expects a family meaning whose first term is a plain synonym and whose last
        // term is classed as related.
        QCOMPARE(relations(family).last(), ThesaurusRelation::Related);
        QCOMPARE(relations(family).first(), ThesaurusRelation::Synonym);

        // A head with a non-ASCII letter checks that the UTF-8 bytes were decoded rather than read
        // as Latin-1.
        const auto* cafe = findEntry(entries, QStringLiteral("café"));
        QVERIFY(cafe);
        QCOMPARE(texts(cafe->meanings[0]), (QStringList{"coffeehouse", "coffee shop", "bistro"}));
        QVERIFY(findEntry(entries, QStringLiteral("ice cream")));
        // Heads with a space and with an apostrophe must come through whole.
        QVERIFY(findEntry(entries, QStringLiteral("don't")));
    }

    void dropsAntonyms()
    {
        const auto entries = wv::readMythesFile(QStringLiteral(WV_TEST_DATA "/th_en_fixture.dat"));
        const auto* happy = findEntry(entries, QStringLiteral("happy"));
        QVERIFY(happy);
        // The expected list holds only two terms, so any antonym-marked term of this meaning must
        // be gone, and the two kept terms carry the relations their markers give.
        QCOMPARE(texts(happy->meanings[0]), (QStringList{"blessed", "cheerful"}));
        QCOMPARE(relations(happy->meanings[0]),
                 (QList<ThesaurusRelation>{ThesaurusRelation::Similar, ThesaurusRelation::Related}));
    }

    void readsLatin1FileWithSpanishMarkers()
    {
        // This fixture is declared Latin-1, so accented heads such as "alá" match only if the
        // reader decodes by that declaration.
        const auto entries = wv::readMythesFile(QStringLiteral(WV_TEST_DATA "/th_es_fixture.dat"));
        QCOMPARE(entries.size(), size_t(3));
        const auto* ala = findEntry(entries, QStringLiteral("alá"));
        QVERIFY(ala);
        // A meaning with no part of speech gives an empty string, not a null marker.
        QCOMPARE(ala->meanings[0].partOfSpeech, QString());
        QCOMPARE(texts(ala->meanings[0]), (QStringList{"Dios", "Jehová", "Altísimo"}));

        // Antonyms (also with a damaged accent), vulgar terms and terms that
        // need their clarification are dropped; usage labels lower the grade.
        const auto* gastar = findEntry(entries, QStringLiteral("gastar"));
        QVERIFY(gastar);
        QCOMPARE(texts(gastar->meanings[0]), (QStringList{"consumir", "derrochar", "desgastar", "como una cuba"}));
        QCOMPARE(relations(gastar->meanings[0]),
                 (QList<ThesaurusRelation>{ThesaurusRelation::Synonym, ThesaurusRelation::Synonym,
                                           ThesaurusRelation::Similar, ThesaurusRelation::Similar}));
    }

    void figurativeMeaningIsSimilar()
    {
        const auto entries = wv::readMythesFile(QStringLiteral(WV_TEST_DATA "/th_es_fixture.dat"));
        const auto* casa = findEntry(entries, QStringLiteral("casa"));
        QVERIFY(casa);
        // The part of speech is kept as written, and its "fig." part makes every term of that
        // meaning Similar while the first meaning keeps plain synonyms.
        QCOMPARE(casa->meanings[1].partOfSpeech, QStringLiteral("m. fig."));
        QCOMPARE(relations(casa->meanings[1]),
                 (QList<ThesaurusRelation>{ThesaurusRelation::Similar, ThesaurusRelation::Similar}));
        QCOMPARE(relations(casa->meanings[0]).first(), ThesaurusRelation::Synonym);
    }

    // Each row gives a marker text, whether the term is kept, and its relation as an int; dropped
    // rows carry 0, which is never checked.
    void classifiesMarkers_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<int>("relation");
        QTest::newRow("similar") << "similar term" << true << int(ThesaurusRelation::Similar);
        QTest::newRow("related") << "related term" << true << int(ThesaurusRelation::Related);
        QTest::newRow("generic") << "generic term" << true << int(ThesaurusRelation::Related);
        QTest::newRow("hypernym") << "hypernym" << true << int(ThesaurusRelation::Related);
        QTest::newRow("figurative") << "fig." << true << int(ThesaurusRelation::Similar);
        QTest::newRow("not in RAE") << "NoRAE" << true << int(ThesaurusRelation::Similar);
        QTest::newRow("antonym") << "antonym" << false << 0;
        QTest::newRow("antónimo") << "Antónimo" << false << 0;
        QTest::newRow("vulgar") << "vulg." << false << 0;
        QTest::newRow("clarification") << "de la nariz" << false << 0;
    }

    void classifiesMarkers()
    {
        QFETCH(QString, marker);
        QFETCH(bool, kept);
        QFETCH(int, relation);
        const wv::TermMarker result = wv::classifyTermMarker(marker);
        QCOMPARE(result.kind == wv::TermMarkerKind::Keep, kept);
        // The relation only matters for a kept term, so dropped rows skip this comparison.
        if (kept)
            QCOMPARE(int(result.relation), relation);
    }

    void toleratesCrLfAndBlankLines()
    {
        // The lines end in CR LF and a blank line lies between the entries; the texts must come
        // out without the CR and without the "(similar term)" marker.
        const QByteArray data = "UTF-8\r\nbig|1\r\n(adj)|large|ample (similar term)\r\n\r\nsmall|1\r\n-|little\r\n";
        const auto entries = wv::readMythes(data);
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(texts(entries[0].meanings[0]), (QStringList{"large", "ample"}));
        QCOMPARE(texts(entries[1].meanings[0]), QStringList{"little"});
    }

    void rejectsMalformedFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("expected");
        // Each row pairs bad input with a fragment the error message must contain, mostly the line
        // number where reading failed.
        QTest::newRow("no encoding") << QByteArray("") << "line 1";
        QTest::newRow("unknown encoding") << QByteArray("NO-SUCH-CODE\nbig|1\n-|large\n") << "NO-SUCH-CODE";
        QTest::newRow("missing count") << QByteArray("UTF-8\nbig\n-|large\n") << "line 2";
        QTest::newRow("too few meanings") << QByteArray("UTF-8\nbig|2\n-|large\nsmall|1\n-|little\n") << "line 4";
        QTest::newRow("truncated") << QByteArray("UTF-8\nbig|2\n-|large\n") << "line 4";
    }

    void rejectsMalformedFiles()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, expected);
        // Reaching QFAIL means no exception was thrown; a ThesaurusError is caught and its message
        // checked instead.
        try {
            wv::readMythes(data, QStringLiteral("test.dat"));
            QFAIL("no error raised");
        } catch (const wv::ThesaurusError& e) {
            QVERIFY2(e.message().contains(expected), qPrintable(e.message()));
            // The name passed to readMythes must lead the message.
            QVERIFY(e.message().startsWith(QStringLiteral("test.dat")));
        }
    }

    void missingFileIsAnError()
    {
        // A path that cannot be opened throws ThesaurusError rather than giving an empty list.
        QVERIFY_THROWS_EXCEPTION(wv::ThesaurusError, wv::readMythesFile(QStringLiteral("/nonexistent/th.dat")));
    }
};

QTEST_GUILESS_MAIN(TestMythesReader)
#include "test_mythesreader.moc"
