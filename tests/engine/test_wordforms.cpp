/*
 * Tests the helpers that take a suffix off a looked-up word and put it back onto a replacement.
 * SplitSuffix cuts "es", "s", "ed" or "ing" off a single word. StemRetrySequence lists the forms
 * to try in order, and FindWordForm walks that list with a lookup callback, stopping at the first
 * match. AddSuffix then rebuilds the inflected replacement, with separate rules when the Spanish
 * flag is set. ApplyInitialCapital, ProperCase and StripWordClassTag adjust the replacement's case
 * and remove a class prefix. The forms helper prints a sequence as one string so each case
 * compares in a single line.
 */
#include "engine/wordforms.h"

#include <QtTest>

using wv::WordForm;

namespace {
// A form is written as "text (suffix)", or as the text alone when the suffix is empty.
QString forms(const QList<WordForm>& list)
{
    QStringList parts;
    for (const WordForm& f : list)
        parts << (f.suffix.isEmpty() ? f.text : f.text + " (" + f.suffix + ")");
    return parts.join(QStringLiteral(", "));
}
} // namespace

class TestWordForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitSuffix_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QString>("suffix");
        // "es" wins over "s", so "dresses" splits as "dress" + "es". A doubled "ss" gets no
        // exception, and "boss" gives "bos".
        QTest::newRow("es") << "dresses" << "dress" << "es";
        QTest::newRow("s") << "cats" << "cat" << "s";
        QTest::newRow("ss") << "boss" << "bos" << "s";
        QTest::newRow("ed") << "played" << "play" << "ed";
        QTest::newRow("ing") << "sing" << "s" << "ing";
        QTest::newRow("none") << "house" << "house" << "";
        // Any blank in the input means no split, even when the last word ends in a suffix.
        QTest::newRow("two words") << "news paper" << "news paper" << "";
        QTest::newRow("two words ending in s") << "news papers" << "news papers" << "";
        // The suffix is matched regardless of case but returned in lower case, while the stem
        // keeps its letters: "HORSES" gives "HORS" and "es".
        QTest::newRow("upper case") << "HORSES" << "HORS" << "es";
        QTest::newRow("mixed case") << "PlayED" << "Play" << "ed";
        QTest::newRow("Ing") << "MakING" << "Mak" << "ing";
        // A word that is only a suffix splits into an empty stem.
        QTest::newRow("only a suffix") << "es" << "" << "es";
        QTest::newRow("empty") << "" << "" << "";
    }

    void splitSuffix()
    {
        QFETCH(QString, word);
        QFETCH(QString, stem);
        QFETCH(QString, suffix);
        QCOMPARE(wv::SplitSuffix(word), (WordForm{stem, suffix}));
    }

    void stemRetrySequence_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("sequence");
        // Each sequence starts with the word itself and then the split stem. For "ing" and "ed" a
        // third form adds an "e" to the stem ("mak" to "make"). For "es" the third form adds "e"
        // and switches the suffix to "s" ("hors" to "horse (s)").
        QTest::newRow("making") << "making" << "making, mak (ing), make (ing)";
        QTest::newRow("horses") << "horses" << "horses, hors (es), horse (s)";
        QTest::newRow("played") << "played" << "played, play (ed), playe (ed)";
        // With suffix "s", a stem that still ends in "s" gets a third form with that letter
        // removed ("bos" to "bo"). "cat" ends otherwise, so "cats" has only two forms.
        QTest::newRow("boss") << "boss" << "boss, bos (s), bo (s)";
        QTest::newRow("dresses") << "dresses" << "dresses, dress (es), dresse (s)";
        QTest::newRow("cats") << "cats" << "cats, cat (s)";
        // A stem already ending in "e" gets no extra "e", so "agreed" stops at "agre".
        QTest::newRow("agreed stops at an e") << "agreed" << "agreed, agre (ed)";
        QTest::newRow("shaded") << "shaded" << "shaded, shad (ed), shade (ed)";
        QTest::newRow("house") << "house" << "house";
        QTest::newRow("two words") << "ice creams" << "ice creams";
        // A split that would leave an empty stem is not offered, so "ing" is tried only as itself.
        QTest::newRow("no empty stem") << "ing" << "ing";
        QTest::newRow("no empty stem after s") << "sss" << "sss, ss (s), s (s)";
    }

    void stemRetrySequence()
    {
        QFETCH(QString, word);
        QFETCH(QString, sequence);
        QCOMPARE(forms(wv::StemRetrySequence(word)), sequence);
    }

    void findWordFormStopsAtTheFirstFound()
    {
        QStringList asked;
        // The lookup here ignores case, so "make" matches "MAKE". The callback is not asked again
        // after the first match.
        const auto found = wv::FindWordForm(QStringLiteral("making"), [&](const QString& w) {
            asked << w;
            return w.compare(QStringLiteral("MAKE"), Qt::CaseInsensitive) == 0;
        });
        QVERIFY(found);
        QCOMPARE(*found, (WordForm{"make", "ing"}));
        QCOMPARE(asked, (QStringList{"making", "mak", "make"}));
        // The suffix of the found form is what AddSuffix puts onto the replacement, so "make
        // (ing)" turns "create" into "creating".
        QCOMPARE(wv::AddSuffix(QStringLiteral("create"), found->suffix, false), QStringLiteral("creating"));

        QVERIFY(!wv::FindWordForm(QStringLiteral("zzz"), [](const QString&) { return false; }));
        // When the word itself is found, the result carries an empty suffix.
        const auto itself = wv::FindWordForm(QStringLiteral("dogs"), [](const QString&) { return true; });
        QCOMPARE(*itself, (WordForm{"dogs", ""}));
    }

    void addSuffix_data()
    {
        QTest::addColumn<QString>("synonym");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("spanish");
        QTest::addColumn<QString>("result");
        QTest::newRow("no suffix") << "box" << "" << false << "box";
        // A final lower-case "e" is dropped before "ing" and "ed".
        QTest::newRow("make ing") << "make" << "ing" << false << "making";
        QTest::newRow("create ing") << "create" << "ing" << false << "creating";
        QTest::newRow("bake ed") << "bake" << "ed" << false << "baked";
        // After a final "e", an "es" suffix is written as "s", so both suffixes give "horses".
        QTest::newRow("horse es") << "horse" << "es" << false << "horses";
        QTest::newRow("horse s") << "horse" << "s" << false << "horses";
        // An "s" suffix becomes "es" after "x", "ch", "sh" and "s".
        QTest::newRow("box s") << "box" << "s" << false << "boxes";
        QTest::newRow("church s") << "church" << "s" << false << "churches";
        QTest::newRow("bush s") << "bush" << "s" << false << "bushes";
        QTest::newRow("boss s") << "boss" << "s" << false << "bosses";
        QTest::newRow("bus s") << "bus" << "s" << false << "buses";
        QTest::newRow("cat s") << "cat" << "s" << false << "cats";
        QTest::newRow("play ed") << "play" << "ed" << false << "played";
        QTest::newRow("sing ing") << "walk" << "ing" << false << "walking";
        // These rules look only at lower-case endings, so capitals get the suffix appended
        // unchanged.
        QTest::newRow("capital E is exact") << "MAKE" << "ing" << false << "MAKEing";
        QTest::newRow("capital X is exact") << "BOX" << "s" << false << "BOXs";
        QTest::newRow("es after consonant") << "box" << "es" << false << "boxes";
        QTest::newRow("empty synonym") << "" << "s" << false << "";
        // In Spanish mode a final "ón" loses its accent and takes "es". A final vowel, accented or
        // capital, takes "s", and any other ending takes "es" ("pared" to "paredes").
        QTest::newRow("cancion") << QStringLiteral(u"canci\u00F3n") << "s" << true << "canciones";
        QTest::newRow("mansion") << QStringLiteral(u"mansi\u00F3n") << "s" << true << "mansiones";
        QTest::newRow("casa") << "casa" << "s" << true << "casas";
        QTest::newRow("vivienda") << "vivienda" << "s" << true << "viviendas";
        QTest::newRow("pared") << "pared" << "s" << true << "paredes";
        QTest::newRow("cafe accented") << QStringLiteral(u"caf\u00E9") << "s" << true << QStringLiteral(u"caf\u00E9s");
        QTest::newRow("capital vowel") << "CASA" << "s" << true << "CASAs";
        // Every accented vowel is a vowel; the letters that once stood in for
        // some of them (Windows-1250 readings such as "ň" and "ĺ") are not.
        QTest::newRow("grave e") << QStringLiteral(u"beb\u00E8") << "s" << true << QStringLiteral(u"beb\u00E8s");
        QTest::newRow("grave capital A") << QStringLiteral(u"SOF\u00C0") << "s" << true << QStringLiteral(u"SOF\u00C0s");
        QTest::newRow("tilde o") << QStringLiteral(u"p\u00F5") << "s" << true << QStringLiteral(u"p\u00F5s");
        QTest::newRow("circumflex u") << QStringLiteral(u"m\u00FB") << "s" << true << QStringLiteral(u"m\u00FBs");
        QTest::newRow("acute capital U") << QStringLiteral(u"PER\u00DA") << "s" << true << QStringLiteral(u"PER\u00DAs");
        QTest::newRow("n with caron") << QStringLiteral(u"ca\u0148") << "s" << true << QStringLiteral(u"ca\u0148es");
        QTest::newRow("l with acute") << QStringLiteral(u"pa\u013A") << "s" << true << QStringLiteral(u"pa\u013Aes");
        QTest::newRow("reloj") << "reloj" << "s" << true << "relojes";
        QTest::newRow("box in Spanish") << "box" << "s" << true << "boxes";
        // In Spanish mode, "es" after a final "e" is also written as "s", and "ing" is appended as
        // it is.
        QTest::newRow("Spanish final e") << "clase" << "es" << true << "clases";
        QTest::newRow("Spanish ing") << "hablar" << "ing" << true << "hablaring";
        // The "ón" rule matches only the lower-case letters, so the capital form is treated as a
        // consonant ending and takes "es".
        QTest::newRow("capital O-acute n kept") << QStringLiteral(u"CANCI\u00D3N") << "s" << true
                                                 << QStringLiteral(u"CANCI\u00D3Nes");
    }

    void addSuffix()
    {
        QFETCH(QString, synonym);
        QFETCH(QString, suffix);
        QFETCH(bool, spanish);
        QFETCH(QString, result);
        QCOMPARE(wv::AddSuffix(synonym, suffix, spanish), result);
    }

    void applyInitialCapital_data()
    {
        QTest::addColumn<QString>("replaced");
        QTest::addColumn<QString>("synonym");
        QTest::addColumn<QString>("result");
        // Only an ASCII capital at the start of the replaced word counts. The synonym then gets an
        // upper-case first letter, any letter including "á", and the rest is left alone.
        QTest::newRow("House to home") << "House" << "home" << "Home";
        QTest::newRow("house stays small") << "house" << "home" << "home";
        QTest::newRow("already capital") << "House" << "Home" << "Home";
        QTest::newRow("rest unchanged") << "HOUSE" << "home" << "Home";
        QTest::newRow("accented capital is no capital") << QStringLiteral(u"\u00C1rbol") << "tree" << "tree";
        QTest::newRow("accented synonym") << "Tree" << QStringLiteral(u"\u00E1rbol") << QStringLiteral(u"\u00C1rbol");
        QTest::newRow("digit first") << "3D" << "solid" << "solid";
        QTest::newRow("two words") << "Ice cream" << "gelato dessert" << "Gelato dessert";
        QTest::newRow("empty synonym") << "House" << "" << "";
    }

    void applyInitialCapital()
    {
        QFETCH(QString, replaced);
        QFETCH(QString, synonym);
        QFETCH(QString, result);
        QCOMPARE(wv::ApplyInitialCapital(replaced, synonym), result);
    }

    void properCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Each word gets an upper-case first letter and lower-case rest. Blanks and tabs start a
        // new word, but apostrophes and hyphens do not.
        QTest::newRow("Big") << "big" << "Big";
        QTest::newRow("BIG") << "BIG" << "Big";
        QTest::newRow("two words") << "old MAN" << "Old Man";
        QTest::newRow("apostrophe") << "don't" << "Don't";
        QTest::newRow("hyphen") << "e-mail" << "E-mail";
        QTest::newRow("tab") << "a\tb" << "A\tB";
        QTest::newRow("accented") << QStringLiteral(u"\u00E1RBOL") << QStringLiteral(u"\u00C1rbol");
        QTest::newRow("empty") << "" << "";
    }

    void properCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(wv::ProperCase(text), result);
    }

    void stripWordClassTag_data()
    {
        QTest::addColumn<QString>("synonym");
        QTest::addColumn<QString>("result");
        // Only a lower-case "conj", "prep" or "ad" followed by exactly two blanks is removed
        // together with those blanks. "address" starts with "ad" but has no blanks, so it stays.
        QTest::newRow("conj") << "conj  although" << "although";
        QTest::newRow("prep") << "prep  beneath" << "beneath";
        QTest::newRow("ad") << "ad  quickly" << "quickly";
        QTest::newRow("one blank is no tag") << "ad quickly" << "ad quickly";
        QTest::newRow("capital tag is no tag") << "Conj  and" << "Conj  and";
        QTest::newRow("plain") << "address" << "address";
    }

    void stripWordClassTag()
    {
        QFETCH(QString, synonym);
        QFETCH(QString, result);
        QCOMPARE(wv::StripWordClassTag(synonym), result);
    }
};

QTEST_GUILESS_MAIN(TestWordForms)
#include "test_wordforms.moc"
