// Mapping of thesaurus entries onto the nine slots of the synonym database.

#include "synonyms/thesaurus/offensivewords.h"
#include "synonyms/thesaurus/thesaurusmapping.h"

#include <QtTest>

using wv::ThesaurusRelation;

namespace {

// "word" is a synonym, "word~" a similar term, "word^" a related term.
wv::ThesaurusEntry makeEntry(const QString& head, const QList<QStringList>& meanings)
{
    // Each inner list becomes one meaning, kept in the given order, and each term keeps its place
    // within its meaning, so tests can rely on both orders. A trailing "~" or "^" chooses the
    // relation and is then removed: "blessed~" becomes the term "blessed" with the Similar
    // relation. A term with no marker is a Synonym.
    wv::ThesaurusEntry entry;
    entry.head = head;
    for (const QStringList& terms : meanings) {
        wv::ThesaurusMeaning meaning;
        // Taken by value so chop() below changes only this copy, not the caller's list.
        for (QString text : terms) {
            ThesaurusRelation relation = ThesaurusRelation::Synonym;
            if (text.endsWith(QLatin1Char('~')))
                relation = ThesaurusRelation::Similar;
            else if (text.endsWith(QLatin1Char('^')))
                relation = ThesaurusRelation::Related;
            // Only a marked term loses its last character, so a plain synonym is stored whole
            // whatever it ends with.
            if (relation != ThesaurusRelation::Synonym)
                text.chop(1);
            meaning.terms.push_back({text, relation});
        }
        entry.meanings.push_back(meaning);
    }
    return entry;
}

// Copies the entry's slots in order into a list QCOMPARE can print. An unused slot comes out as an
// empty string, which is why the expected lists hold "" items.
QStringList slotTexts(const wv::SynonymEntry& entry)
{
    return QStringList(entry.synonyms.begin(), entry.synonyms.end());
}

} // namespace

class TestThesaurusMapping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Slots 0–2 take synonyms, 3–5 similar terms and 6–8 related terms. The six synonyms give
    // family, household and home to slots 0–2, and menage and domiciliate overflow to slots 3 and
    // 4. "put up" is dropped as a phrase under a one-word head, so slot 5 stays empty. Among the
    // related terms "home" is already used, so dwelling, abode and unit fill 6–8 and "shelter"
    // finds no room.
    void fillsThreeSlotsPerGrade()
    {
        const auto entry = wv::mapThesaurusEntry(makeEntry("house", {
            {"dwelling^", "home^", "abode^"},
            {"family", "household", "home", "menage", "unit^"},
            {"put up", "domiciliate", "shelter^"},
        }));
        QVERIFY(entry);
        QCOMPARE(entry->head, QStringLiteral("house"));
        // Plain synonyms without room at 100 % fall to 80 %; a single word
        // gets no phrase ("put up").
        QCOMPARE(slotTexts(*entry), (QStringList{"family", "household", "home",
                                             "menage", "domiciliate", "",
                                             "dwelling", "abode", "unit"}));
    }

    // A lower-case one-word head keeps only lower-case single words. "City of London" is a name
    // and a phrase, "urban center" is a phrase and "Gotham" is a name, so only "metropolis" and
    // the related "town" remain.
    void namesAndPhrasesOnlyForTheirLike()
    {
        const QList<QStringList> meanings{{"City of London", "metropolis", "urban center", "Gotham~", "town^"}};
        const auto city = wv::mapThesaurusEntry(makeEntry("city", meanings));
        QVERIFY(city);
        QCOMPARE(slotTexts(*city), (QStringList{"metropolis", "", "", "", "", "", "town", "", ""}));
        // A head word of several words may have phrases, a name may have names.
        const auto phrase = wv::mapThesaurusEntry(makeEntry("big city", meanings));
        QVERIFY(phrase);
        // With the two-word head "big city" the phrase "urban center" is kept, but the name "City
        // of London" is still left out.
        QCOMPARE(slotTexts(*phrase).mid(0, 6), (QStringList{"metropolis", "urban center", "", "", "", ""}));
        // The thesaurus writes a name's head word in lower case, its own spelling among the terms.
        QVERIFY(!wv::mapThesaurusEntry(makeEntry("rhode island", {{"Rhode Island", "Little Rhody", "RI", "state^"}})));
        // The first meaning holds "Laws", the head's own capitalised spelling, so that whole
        // meaning is skipped, "sacred text" with it, and only the second meaning fills slots. For
        // "rhode island" above, the only meaning is of that kind, so nothing remains and no entry
        // is made.
        const auto laws = wv::mapThesaurusEntry(makeEntry("laws", {{"Torah", "Laws", "sacred text^"}, {"rules", "statutes"}}));
        QVERIFY(laws);
        QCOMPARE(slotTexts(*laws), (QStringList{"rules", "statutes", "", "", "", "", "", "", ""}));
        // A capitalised head accepts names, so "Gotham" now fills the first similar slot. The
        // phrase "City of London" still does not fit a one-word head.
        const auto name = wv::mapThesaurusEntry(makeEntry("City", meanings));
        QVERIFY(name);
        QCOMPARE(slotTexts(*name).mid(0, 6), (QStringList{"metropolis", "", "", "Gotham", "", ""}));
    }

    // Each relation fills its own group, so one synonym, one similar term and one related term
    // land in slots 0, 3 and 6.
    void gradesFollowRelations()
    {
        const auto entry = wv::mapThesaurusEntry(makeEntry("happy", {{"glad", "blessed~", "cheerful^"}}));
        QVERIFY(entry);
        QCOMPARE(slotTexts(*entry), (QStringList{"glad", "", "", "blessed", "", "", "cheerful", "", ""}));
    }

    // Within a meaning, single words come before phrases, and the first meaning is used before the
    // next. "coffeehouse" precedes "coffee shop" although it is listed after it. The second
    // meaning's "bistro" then takes slot 2, and the rest overflow into slots 3 and 4.
    void prefersFirstMeaningThenSingleWords()
    {
        const auto entry = wv::mapThesaurusEntry(makeEntry("coffee bar", {
            {"coffee shop", "coffeehouse"},
            {"bistro", "restaurant", "eating house"},
        }));
        QVERIFY(entry);
        QCOMPARE(slotTexts(*entry).mid(0, 6),
                 (QStringList{"coffeehouse", "coffee shop", "bistro", "restaurant", "eating house", ""}));
    }

    // Comparison ignores letter case. "home" matches the head "Home", "HOUSE" and "House~" repeat
    // "house", and the related "abode" repeats the synonym. With only two synonyms, slot 2 stays
    // empty rather than taking a term of another relation.
    void neverRepeatsNorUsesHeadWord()
    {
        const auto entry = wv::mapThesaurusEntry(makeEntry("Home", {
            {"home", "house", "HOUSE", "abode"},
            {"House~", "dwelling~", "home^", "abode^", "residence^"},
        }));
        QVERIFY(entry);
        QCOMPARE(slotTexts(*entry), (QStringList{"house", "abode", "", "dwelling", "", "", "residence", "", ""}));
    }

    // The rows show the head-word rules. A head may have at most 15 characters and three words.
    // Straight and typographic apostrophes are stored as U+00B4, and surrounding and repeated
    // blanks are simplified. Hyphens and letter case are kept. A dot, a comma or inverted Spanish
    // punctuation refuses the head, and so does having no letter at all. An empty "stored" means
    // the head is refused.
    void headWords_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("stored");
        QTest::newRow("fifteen characters") << "abcdefghijklmno" << "abcdefghijklmno";
        QTest::newRow("sixteen characters") << "abcdefghijklmnop" << "";
        QTest::newRow("two words") << "ice cream" << "ice cream";
        QTest::newRow("three words") << "in spite of" << "in spite of";
        QTest::newRow("four words") << "at the end of" << "";
        QTest::newRow("apostrophe") << "don't" << "don\u00B4t";
        QTest::newRow("typographic apostrophe") << "don\u2019t" << "don\u00B4t";
        QTest::newRow("hyphen stays") << "e-mail" << "e-mail";
        QTest::newRow("letter case kept") << "New York" << "New York";
        QTest::newRow("accents") << "alá" << "alá";
        QTest::newRow("blanks simplified") << " ice   cream " << "ice cream";
        QTest::newRow("dot cannot be looked up") << ".22 caliber" << "";
        QTest::newRow("comma cannot be looked up") << "well, well" << "";
        QTest::newRow("inverted question mark cannot be looked up") << QStringLiteral(u"\u00BFqu\u00E9") << "";
        QTest::newRow("inverted exclamation mark cannot be looked up") << QStringLiteral(u"\u00A1ya") << "";
        QTest::newRow("z with dot above is a letter") << QStringLiteral(u"\u017Cubr") << QStringLiteral(u"\u017Cubr");
        QTest::newRow("no letter") << "1000" << "";
    }

    // The same rule gates mapping. A head that usableHeadWord refuses yields no entry, and an
    // accepted head is stored in its normalised form, e.g. " ice   cream " as "ice cream".
    void headWords()
    {
        QFETCH(QString, head);
        QFETCH(QString, stored);
        QCOMPARE(wv::usableHeadWord(head), stored);
        const auto entry = wv::mapThesaurusEntry(makeEntry(head, {{"synonym"}}));
        QCOMPARE(bool(entry), !stored.isEmpty());
        if (entry)
            QCOMPARE(entry->head, stored);
    }

    // A synonym may have up to 20 characters; one more drops it. "42" has no letter and is
    // dropped, and "o'clock" is stored with U+00B4, so only two slots fill.
    void synonymLengthAndApostrophe()
    {
        const auto entry = wv::mapThesaurusEntry(makeEntry("word", {{
            "abcdefghijklmnopqrstu", // 21 characters: dropped
            "abcdefghijklmnopqrst",  // 20 characters: kept
            "o'clock", "42",
        }}));
        QVERIFY(entry);
        QCOMPARE(slotTexts(*entry).mid(0, 3), (QStringList{"abcdefghijklmnopqrst", "o\u00B4clock", ""}));
    }

    void entryWithoutUsableSlotIsDropped_data()
    {
        QTest::addColumn<QStringList>("terms");
        QTest::newRow("no terms") << QStringList{};
        // Both terms equal the head when case is ignored, so nothing is left to store.
        QTest::newRow("only the head word") << QStringList{"Word", "word^"};
        QTest::newRow("only too long") << QStringList{"a synonym far too long for a slot"};
    }

    // Each row must give no entry at all, not an entry with nine empty slots.
    void entryWithoutUsableSlotIsDropped()
    {
        QFETCH(QStringList, terms);
        QVERIFY(!wv::mapThesaurusEntry(makeEntry("word", {terms})));
    }

    // Offensive terms are skipped in every group, and the next term takes their place. blooper and
    // foul-up fill slots 0 and 1, mistake fills slot 3 and error fills slot 6.
    void offensiveWordsAreNeverOffered()
    {
        const auto entry = wv::mapThesaurusEntry(makeEntry("blunder", {
            {"blooper", "fuckup", "foul-up", "Bullshit"},
            {"mistake~", "Wop~", "error^", "piss-up^"},
        }));
        QVERIFY(entry);
        QCOMPARE(slotTexts(*entry), (QStringList{"blooper", "foul-up", "", "mistake", "", "", "error", "", ""}));
        // Through a reverse lookup the head word itself can be inserted.
        QVERIFY(!wv::mapThesaurusEntry(makeEntry("Nigger", {{"person"}})));
        // A harmless head whose only terms are offensive keeps no slot and so gives no entry.
        QVERIFY(!wv::mapThesaurusEntry(makeEntry("español", {{"coño", "Gachupín"}})));
    }

    // Matching ignores letter case and finds a listed word inside a phrase, across a hyphen or as
    // the stem of a longer word. It is still not a plain substring search, since "passion" and
    // "cockpit" pass. An empty string is not offensive.
    void offensiveTerms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("offensive");
        QTest::newRow("word") << "whore" << true;
        QTest::newRow("capitalised") << "Kike" << true;
        QTest::newRow("in a phrase") << "old bitch" << true;
        QTest::newRow("hyphenated") << "piss-up" << true;
        QTest::newRow("stem inside") << "motherfucker" << true;
        QTest::newRow("spanish accent") << "maricón" << true;
        QTest::newRow("harmless") << "computadora" << false;
        QTest::newRow("part of a word") << "passion" << false;
        QTest::newRow("cockpit") << "cockpit" << false;
        QTest::newRow("empty") << "" << false;
    }

    void offensiveTerms()
    {
        QFETCH(QString, text);
        QFETCH(bool, offensive);
        QCOMPARE(wv::isOffensiveTerm(text), offensive);
    }

    // Eight entries give two. The comma head is unusable and "empty" has a meaning with no terms.
    // None of the heads written with capitals ("Polish", "Rhode Island", "BIG", "Big") reaches the
    // result. The two survivors keep input order, and "polish" gets none of the capitalised
    // entry's terms, such as "gloss" or "buff".
    void mapsAllEntriesLeavingNamesOut()
    {
        const std::vector<wv::ThesaurusEntry> entries{
            makeEntry("polish", {{"shine", "burnish"}}),
            makeEntry("unusable head, with comma", {{"x"}}),
            makeEntry("empty", {{}}),
            makeEntry("Polish", {{"gloss", "shine", "buff"}}),
            makeEntry("big", {{"large"}}),
            makeEntry("Rhode Island", {{"RI", "Ocean State", "American state^"}}),
            makeEntry("BIG", {{"huge"}}),
            makeEntry("Big", {{"Big Apple"}}),
        };
        const auto mapped = wv::mapThesaurus(entries);
        QCOMPARE(mapped.size(), size_t(2));
        QCOMPARE(mapped[0].head, QStringLiteral("polish"));
        // Names are left alone, and lend the common word none of their meanings.
        QCOMPARE(slotTexts(mapped[0]).mid(0, 6), (QStringList{"shine", "burnish", "", "", "", ""}));
        QCOMPARE(mapped[1].head, QStringLiteral("big"));
        QCOMPARE(slotTexts(mapped[1]).mid(0, 3), (QStringList{"large", "", ""}));
    }
};

// Runs the test object under a non-GUI application, since nothing here opens a window.
QTEST_GUILESS_MAIN(TestThesaurusMapping)
#include "test_thesaurusmapping.moc"
