/*
 * Qt tests for the step walk, which offers a text's phrases one at a time to be skipped or
 * replaced, and for its helpers: phrase-list building, skip-list matching, whole-phrase search,
 * web markup detection, letter-case matching, report figures, the undo stack, replace-all and
 * fit-ordered candidates. A walk is driven by calling next with a bypass predicate, reading
 * currentPhrase, finding it with locate, and then calling skip, replace or replaceAll with that
 * position. The undo stack returned by stepUndoStack is shared by every walk, so each test that
 * replaces text clears it before or after to keep other tests unaffected.
 */
#include "common/synonymentries.h"
#include "common/testhome.h"
#include "engine/sentencefit.h"
#include "engine/stepwalk.h"
#include "engine/wordvectors.h"
#include "synonyms/database.h"
#include "synonyms/synonymindex.h"

#include <QtTest>

using namespace wv;

namespace {

// Offers every phrase, none bypassed.
const auto none = [](const QString&) { return false; };

// The phrases a walk offers when every one is skipped.
QStringList offered(StepWalk& walk, const QString& text)
{
    // The predicate never bypasses, so every phrase is listed even when locate finds nothing (a
    // negative position); skip is only called with a position that was actually found.
    QStringList out;
    while (walk.next(none)) {
        const qsizetype at = walk.locate(text);
        out.append(walk.currentPhrase());
        if (at >= 0)
            walk.skip(at);
    }
    return out;
}

} // namespace

// Each private slot is a Qt Test case; a slot ending in _data adds rows that QFETCH reads in the
// slot of the same name without the suffix.
class TestStepWalk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void phraseList_data();
    void phraseList();
    void walkOffersCleanedPhrasesOfThreeCharactersOrMore();
    void replacementJumpsPastTheWordsItCovered_data();
    void replacementJumpsPastTheWordsItCovered();
    void bypassedPhrasesAreNotOffered();
    void skipList_data();
    void skipList();
    void wholePhraseSearch_data();
    void wholePhraseSearch();
    void markupOfWebDocuments_data();
    void markupOfWebDocuments();
    void webWalkPassesOverMarkup();
    void letterCaseOfTheReplacement_data();
    void letterCaseOfTheReplacement();
    void reportFigures();
    void undoStackFollowsTheEdits();
    void undoRefusesTextThatChanged();
    void replaceAllRecordsEachOccurrence();
    void bestFittingCandidatesComeFirst();
};

void TestStepWalk::phraseList_data()
{
    QTest::addColumn<QStringList>("tokens");
    QTest::addColumn<int>("window");
    QTest::addColumn<QStringList>("phrases");
    // From each start token, phrases run from the window's length down to one word, cut short at
    // the end of the list: five tokens with window 3 give 3+3+3+2+1 = 12 phrases.
    QTest::newRow("five tokens, word pairs") << QStringList{"a", "b", "c", "d", "e"} << 3
                                             << QStringList{"a b c", "a b", "a", "b c d", "b c", "b", "c d e", "c d", "c",
                                                            "d e", "d", "e"};
    QTest::newRow("the old man") << QStringList{"the", "old", "man"} << 3
                                 << QStringList{"the old man", "the old", "the", "old man", "old", "man"};
    // A window of 1 yields only the single tokens, in order.
    QTest::newRow("no word pairs") << QStringList{"a", "b", "c"} << 1 << QStringList{"a", "b", "c"};
    QTest::newRow("empty") << QStringList{} << 3 << QStringList{};
}

void TestStepWalk::phraseList()
{
    QFETCH(QStringList, tokens);
    QFETCH(int, window);
    QFETCH(QStringList, phrases);
    const PhraseListData list = BuildPhraseList(tokens, window);
    QCOMPARE(list.phrases, phrases);
    // There is one span per phrase, so the two lists stay index-aligned.
    QCOMPARE(list.spans.size(), phrases.size());
}

void TestStepWalk::walkOffersCleanedPhrasesOfThreeCharactersOrMore()
{
    // "to" and "a" are never offered; "house," is offered as house; a span
    // across a sentence end is searched and not found, so it is passed over.
    const QString text = QStringLiteral("Go to a house, now.");
    // The third argument is the window, as in BuildPhraseList; with 1 only single words are
    // offered, and false selects plain text, while the web test passes true.
    StepWalk walk(text, false, 1);
    // All five words are counted, including the ones too short to be offered.
    QCOMPARE(walk.totalWords(), 5);
    // "Go", "to" and "a" are all shorter than three characters, so only the two longer words
    // remain, with the comma stripped.
    QCOMPARE(offered(walk, text), (QStringList{"house", "now"}));
}

void TestStepWalk::replacementJumpsPastTheWordsItCovered_data()
{
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("nextOffered");
    // With window 3 the walk first offers "aaa bbb ccc", then "aaa bbb", then "aaa"; a replacement
    // at position 0 makes the next phrase start at the first word it did not cover.
    QTest::newRow("three words go on at the fourth") << "aaa bbb ccc" << "ddd eee";
    QTest::newRow("two words go on at the third") << "aaa bbb" << "ccc ddd eee";
    QTest::newRow("a single word goes on at the next") << "aaa" << "bbb ccc ddd";
}

void TestStepWalk::replacementJumpsPastTheWordsItCovered()
{
    QFETCH(QString, replaced);
    QFETCH(QString, nextOffered);
    const QString text = QStringLiteral("aaa bbb ccc ddd eee");
    StepWalk walk(text, false, 3);
    // Every phrase before the wanted one is skipped at its found position; the loop stops with
    // that phrase current.
    while (walk.next(none) && walk.currentPhrase() != replaced) {
        const qsizetype at = walk.locate(text);
        QVERIFY(at >= 0);
        walk.skip(at);
    }
    QCOMPARE(walk.currentPhrase(), replaced);
    const qsizetype at = walk.locate(text);
    // Each wanted phrase begins with the first word, so it is found at 0.
    QCOMPARE(at, 0);
    const StepWalk::Replaced done = walk.replace(text, at, replaced.size(), QStringLiteral("zzz"));
    const QString after = applyEdits(text, done.edits);
    QVERIFY(walk.next(none));
    QCOMPARE(walk.currentPhrase(), nextOffered);
    // The next phrase is searched in the edited text, where it lies after "zzz".
    QVERIFY(walk.locate(after) > 0);
    // replace pushes onto the shared undo stack, so it is emptied for the tests that follow.
    stepUndoStack().clear();
}

void TestStepWalk::bypassedPhrasesAreNotOffered()
{
    const QString text = QStringLiteral("the cat sat down");
    StepWalk walk(text, false, 1);
    QStringList seen;
    // A phrase for which the predicate returns true is passed over by next without ever becoming
    // current.
    while (walk.next([](const QString& p) { return p == QLatin1String("cat"); }))
        seen.append(walk.currentPhrase());
    QCOMPARE(seen, (QStringList{"the", "sat", "down"}));
}

void TestStepWalk::skipList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<bool>("in");
    // The list is space-separated with a trailing space; "cat" matches a whole entry.
    QTest::newRow("a word") << "dog cat " << "cat" << true;
    // Matching is case-sensitive, so "Dog" does not match "dog".
    QTest::newRow("exact case") << "dog " << "Dog" << false;
    // An entry of several words does not match itself as a phrase but makes each of its words
    // match.
    QTest::newRow("a phrase of several words stops matching itself") << "big house " << "big house" << false;
    QTest::newRow("but makes its words match") << "big house " << "house" << true;
    QTest::newRow("empty list") << "" << "dog" << false;
}

void TestStepWalk::skipList()
{
    QFETCH(QString, list);
    QFETCH(QString, phrase);
    QFETCH(bool, in);
    QCOMPARE(InSkipList(list, phrase), in);
}

void TestStepWalk::wholePhraseSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("phrase");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("at");
    // The match is case-insensitive; "Dog" starts at 4.
    QTest::newRow("ignoring case") << "The Dog ran" << "dog" << 0 << 4;
    // "dogs" at 0 continues with a letter, so the first whole match is at 9.
    QTest::newRow("not inside a word") << "dogs and dog" << "dog" << 0 << 9;
    // "añoso" starts with "año" but continues with "s", so the match is the second word at 6.
    QTest::newRow("not inside an accented word") << "añoso año" << "año" << 0 << 6;
    // Searching from 1 passes the match at 0 and finds the one at 4.
    QTest::newRow("from a position") << "dog dog" << "dog" << 1 << 4;
    QTest::newRow("a phrase") << "the old man" << "old man" << 0 << 4;
    // A phrase that is absent gives -1.
    QTest::newRow("absent") << "cat" << "dog" << 0 << -1;
}

void TestStepWalk::wholePhraseSearch()
{
    QFETCH(QString, text);
    QFETCH(QString, phrase);
    QFETCH(int, from);
    QFETCH(int, at);
    QCOMPARE(FindWholePhrase(text, phrase, from), qsizetype(at));
}

void TestStepWalk::markupOfWebDocuments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("inside");
    // Title, head, script and style content (in any letter case) and a tag's attributes count as
    // skipped markup; body text, including text after a closed title, does not.
    QTest::newRow("title") << "<html><title>house</title><body>x</body>" << "house" << true;
    QTest::newRow("head") << "<head><meta>house</head><body>x</body>" << "house" << true;
    QTest::newRow("script") << "<script type=x>house</script><p>x" << "house" << true;
    QTest::newRow("style") << "<STYLE>house</STYLE>" << "house" << true;
    QTest::newRow("inside a tag") << "<p class=\"house\">x</p>" << "house" << true;
    QTest::newRow("body text") << "<head></head><body><p>house</p>" << "house" << false;
    QTest::newRow("after the title") << "<title>t</title><p>house" << "house" << false;
}

void TestStepWalk::markupOfWebDocuments()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, inside);
    // The position tested is the word's first occurrence in the row's text.
    QCOMPARE(InsideSkippedMarkup(text, text.indexOf(word)), inside);
}

void TestStepWalk::webWalkPassesOverMarkup()
{
    // The word in the title and in the tag is passed over, the one in the text offered.
    const QString text = QStringLiteral("<html><head><title>big</title></head><body><p class=\"big\">a big day</p></body></html>");
    StepWalk walk(text, true, 3);
    QStringList found;
    while (walk.next(none)) {
        const qsizetype at = walk.locate(text);
        if (at >= 0) {
            found.append(walk.currentPhrase() + u'@' + QString::number(at));
            walk.skip(at);
        }
    }
    // "big" in the body starts two characters after "a big day"; only that reported position is
    // checked.
    const QString at = QString::number(text.indexOf(QLatin1String("a big day")) + 2);
    QVERIFY2(found.contains(QStringLiteral("big@") + at), qPrintable(found.join(u' ')));
}

void TestStepWalk::letterCaseOfTheReplacement_data()
{
    QTest::addColumn<QString>("replaced");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("inserted");
    // A leading capital is copied onto the candidate's first letter, while all-caps and lower-case
    // words leave the candidate as written.
    QTest::newRow("Big") << "Big" << "large" << "Large";
    QTest::newRow("BIG") << "BIG" << "large" << "large";
    QTest::newRow("big") << "big" << "large" << "large";
    // A multi-word candidate receives just one capital, at its start.
    QTest::newRow("a capitalised word gets one capital") << "Dessert" << "ice cream" << "Ice cream";
    // When every replaced word is capitalised, every candidate word is capitalised too.
    QTest::newRow("title case stays title case") << "Big House" << "large home" << "Large Home";
    // Capitals already present in the candidate are kept, even when the replaced word is lower
    // case.
    QTest::newRow("a name keeps its capitals") << "city" << "New York" << "New York";
}

void TestStepWalk::letterCaseOfTheReplacement()
{
    QFETCH(QString, replaced);
    QFETCH(QString, candidate);
    QFETCH(QString, inserted);
    QCOMPARE(MatchReplacedCase(replaced, candidate), inserted);
}

void TestStepWalk::reportFigures()
{
    // The seconds are split into hours, minutes and seconds: 125 is 0 h, 2 min, 5 s, and 10861 is
    // 3 h, 1 min, 1 s.
    QCOMPARE(StepReportTimeText(125), QStringLiteral("Time of replace: 0H, 2Min, 5s"));
    QCOMPARE(StepReportTimeText(3 * 3600 + 61), QStringLiteral("Time of replace: 3H, 1Min, 1s"));
    QCOMPARE(ReplacedPercentage(2, 10), 20);
    // One of three gives a whole 33.
    QCOMPARE(ReplacedPercentage(1, 3), 33);
    // A total of zero gives 0 rather than dividing by zero.
    QCOMPARE(ReplacedPercentage(0, 0), 0);
}

void TestStepWalk::undoStackFollowsTheEdits()
{
    StepUndoStack& stack = stepUndoStack();
    stack.clear();
    const auto record = [](qsizetype start, const QString& oldText, const QString& newText) {
        StepUndoRecord r;
        r.start = start;
        // The record's length is that of the new text, the span now occupying the document.
        r.length = newText.size();
        r.oldText = oldText;
        r.newText = newText;
        return r;
    };
    stack.push(record(10, QStringLiteral("house"), QStringLiteral("abode")));
    stack.push(record(30, QStringLiteral("dog"), QStringLiteral("hund")));
    // An article corrected before both moves them; an edit of the second drops it.
    stack.shift({DocumentEdit{2, 1, QStringLiteral("an"), std::nullopt}});
    // Replacing one character at 2 with two adds 1 to later starts: 10 becomes 11 and 30 becomes
    // 31.
    QCOMPARE(stack.records().at(0).start, qsizetype(11));
    QCOMPARE(stack.records().at(1).start, qsizetype(31));
    // Position 32 falls inside the second record, which covers 31 to 34 ("hund"), so that record
    // is dropped and the first, numbered 1, is the top.
    stack.shift({DocumentEdit{32, 1, QStringLiteral("x"), std::nullopt}});
    QCOMPARE(stack.size(), qsizetype(1));
    QCOMPARE(stack.top().number, 1);
    stack.clear();
}

void TestStepWalk::undoRefusesTextThatChanged()
{
    stepUndoStack().clear();
    const QString text = QStringLiteral("a pear for you");
    StepWalk walk(text, false, 1);
    QVERIFY(walk.next(none));
    QCOMPARE(walk.currentPhrase(), QStringLiteral("pear"));
    const qsizetype at = walk.locate(text);
    const StepWalk::Replaced done = walk.replace(text, at, 4, QStringLiteral("apple"));
    // Replacing "pear" with "apple" also changes the preceding article, so two edits are returned
    // and two undo records are pushed.
    QCOMPARE(done.edits.size(), qsizetype(2)); // the word, then "a" -> "an"
    // The edits are applied one at a time in the order returned.
    const QString after = applyEdits(applyEdits(text, {done.edits[0]}), {done.edits[1]});
    QCOMPARE(after, QStringLiteral("an apple for you"));
    QCOMPARE(stepUndoStack().size(), qsizetype(2));
    // Someone typed over the article: it cannot be taken back, nothing changes.
    const StepWalk::TakenBack back = walk.undo(QStringLiteral("the apple for you"));
    QVERIFY(!back.edit);
    // The refused top record is removed from the stack, leaving only the word's record.
    QCOMPARE(stepUndoStack().size(), qsizetype(1));
    stepUndoStack().clear();
}

void TestStepWalk::replaceAllRecordsEachOccurrence()
{
    stepUndoStack().clear();
    const QString text = QStringLiteral("Dog, dogs and dog.");
    StepWalk walk(text, false, 1);
    QVERIFY(walk.next(none));
    QCOMPARE(walk.currentPhrase(), QStringLiteral("Dog"));
    QCOMPARE(walk.locate(text), qsizetype(0));
    // The first occurrence takes the capital of "Dog"; "dogs" is not a whole-word match and is
    // left alone.
    const StepWalk::ReplacedAll done = walk.replaceAll(text, QStringLiteral("hound"), QStringLiteral("hound"));
    QString after = text;
    for (const DocumentEdit& e : done.edits)
        after = applyEdits(after, {e});
    QCOMPARE(after, QStringLiteral("Hound, dogs and hound."));
    QCOMPARE(done.ranges.size(), qsizetype(2));
    // Ranges give start and length in the edited text, so the second points at the final "hound".
    QCOMPARE(after.mid(done.ranges[1].first, done.ranges[1].second), QStringLiteral("hound"));
    const auto replacements = walk.trail().replacements();
    QCOMPARE(replacements.size(), qsizetype(2));
    QCOMPARE(replacements[0].second.replacement, QStringLiteral("Hound"));
    // The trail records starts in the edited text: "hound" is at 16 there, while "dog" was at 14
    // in the original.
    QCOMPARE(replacements[1].second.start, qsizetype(16));
    // replaceAll leaves the undo stack empty, unlike replace.
    QVERIFY(stepUndoStack().isEmpty());
    QVERIFY(walk.currentSkipped());
}

void TestStepWalk::bestFittingCandidatesComeFirst()
{
    // The fit ordering needs the English word vectors; without them the test is skipped.
    if (!WordVectors::english().isLoaded())
        QSKIP("the word vectors are not built");
    wvtest::TempHome home;
    SynonymIndex index;
    QVERIFY(wvtest::loadSynonymFixture(home, index,
                                       {wvtest::entry(QStringLiteral("small"), {QStringLiteral("minuscule"), QStringLiteral("little")})}));
    const QString text = QStringLiteral("He got a small fire started and put on coffee.");
    // Each call builds a fresh walk over the sentence and advances it until "small" is current,
    // then looks up its candidates.
    const auto candidatesOfSmall = [&] {
        StepWalk walk(text, false, 1);
        while (walk.next(none) && walk.currentPhrase() != QLatin1String("small")) {
        }
        return walk.lookup(index).candidates;
    };
    // The fixture lists "minuscule" first, so "little" leading shows the fit has reordered them
    // for this sentence.
    QCOMPARE(candidatesOfSmall(), (QStringList{"little", "minuscule"}));
    // Without the fit the database's order; every candidate is offered either way.
    writeFitSettings(FitSettings{false, true});
    QCOMPARE(candidatesOfSmall(), (QStringList{"minuscule", "little"}));
}

// Runs the tests without a GUI application; the moc include is required because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestStepWalk)
#include "test_stepwalk.moc"
