// The thesaurus side data: synonyms by word class, inflection and sense, and
// the set phrases; on a small hand-made table and on the bundled database.

#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/senseindex.h"
#include "synonyms/sensetables.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"
#include "engine/sentencefit.h"
#include "common/testhome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QtTest>

#include <cstring>

using wv::PosTag;

namespace {

// Both bundled databases are read from the build tree, where the build puts them.
const QString EnglishFile = QStringLiteral(WV_BINARY_DIR "/data/synonyms.mdb");
const QString SpanishFile = QStringLiteral(WV_BINARY_DIR "/data/synonyms-spa.mdb");

// A small hand-made set of side tables used by most tests below; each entry has three offer lists,
// which the tests expect to be added at grades 100, 80 and 60, lower grades including the higher
// ones.
wv::SenseTables smallTables()
{
    using E = wv::SenseTables::Entry;
    using F = wv::SenseTables::Form;
    using B = wv::SenseTables::BaseOf;
    wv::SenseTables t;
    // At 60, "house" is expected to offer family, building, home: each lower grade's list comes
    // before the lists of the higher grades.
    E house{"house", wv::WordClass::Noun, {QStringList{"home"}, QStringList{"building"}, QStringList{"family"}}};
    E pay{"pay", wv::WordClass::Verb, {QStringList{"give"}, QStringList{"stop"}, QStringList{}}};
    E big{"big", wv::WordClass::Adjective, {QStringList{"large", "enormous"}, QStringList{}, QStringList{}}};
    // The tests expect ourOffers for "big" to give only "large", its first offer.
    big.ours = 1; // "large" is from our own list
    E happen{"take place", wv::WordClass::Verb, {QStringList{"happen", "come about"}, QStringList{}, QStringList{}}};
    t.entries = {house, pay, big, happen};
    // Only irregular forms are listed; regular ones such as "homes" or "giving" are expected from
    // regularForm instead.
    t.forms = {F{"give", wv::WordClass::Verb, wv::Inflection::Past, "gave"},
               F{"give", wv::WordClass::Verb, wv::Inflection::Participle, "given"},
               F{"pay", wv::WordClass::Verb, wv::Inflection::Past, "paid"},
               F{"stop", wv::WordClass::Verb, wv::Inflection::Past, "stopped"},
               F{"stop", wv::WordClass::Verb, wv::Inflection::Gerund, "stopping"},
               F{"big", wv::WordClass::Adjective, wv::Inflection::Comparative, "bigger"},
               // Not a word, but it puts a missing form's bit beside "ours" on one entry.
               F{"big", wv::WordClass::Adjective, wv::Inflection::Superlative, ""},
               F{"enormous", wv::WordClass::Adjective, wv::Inflection::Comparative, ""},
               F{"take", wv::WordClass::Verb, wv::Inflection::Past, "took"},
               F{"come", wv::WordClass::Verb, wv::Inflection::Past, "came"}};
    // Maps irregular words back to their bases; "went" gives "go" even though "go" has no entry of
    // its own.
    t.bases = {B{"paid", wv::WordClass::Verb, "pay"}, B{"took", wv::WordClass::Verb, "take"},
               B{"went", wv::WordClass::Verb, "go"}};
    // Phrases are stored in base forms, so "took place" must be reduced to "take place" before it
    // matches.
    t.phrases = {"take place", "as well as", "rhode island", "drag one's feet"};
    return t;
}

// A database of the ten tables with tables as its side data.
void makeDatabase(const QString& path, const wv::SenseTables* tables)
{
    // The database always gets the ten tables; side tables are written only when tables is given,
    // through a second connection to the same file.
    wv::createSynonymDatabase(path, wv::synonymDatabasePassword());
    if (tables) {
        wv::Database db(path, wv::synonymDatabasePassword());
        wv::writeSenseTables(db, *tables);
    }
}

// The small tables' side data, loaded from a database in home.
void loadSmallIndex(wvtest::TempHome& home, wv::SenseIndex& index)
{
    const wv::SenseTables tables = smallTables();
    makeDatabase(home.file("s.mdb"), &tables);
    wv::Database db(home.file("s.mdb"), wv::synonymDatabasePassword());
    index.load(db);
}

// The views point into the strings of words, which outlive the call.
QList<bool> phraseMarks(const wv::SenseIndex& index, const QStringList& words, const QList<PosTag>& tags)
{
    QList<QStringView> views;
    for (const QString& w : words)
        views << QStringView(w);
    return index.inSetPhrase(views, tags);
}

// Where a section of a snapshot file lies: (offset, length), or (-1, 0).
QPair<qint64, qint64> sectionPlace(const QByteArray& file, const char* name)
{
    // Reads the snapshot header by fixed offsets: a 4-byte section count at byte 32, then from
    // byte 64 one 40-byte directory entry per section.
    quint32 count = 0;
    std::memcpy(&count, file.constData() + 32, 4);
    for (quint32 i = 0; i < count; ++i) {
        // Each entry holds a name of up to 16 bytes, then an 8-byte offset at +16 and an 8-byte
        // length at +24, copied in host byte order.
        const char* entry = file.constData() + 64 + 40 * i;
        // qstrncmp stops at the first NUL or after 16 bytes, so a shorter name must end with a NUL
        // inside the entry.
        if (qstrncmp(entry, name, 16) == 0) {
            qint64 offset = 0, length = 0;
            std::memcpy(&offset, entry + 16, 8);
            std::memcpy(&length, entry + 24, 8);
            return {offset, length};
        }
    }
    // Callers treat a negative offset as "no such section".
    return {-1, 0};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // Unlike the helper in the bundled-database test, an unreadable file gives an empty array
    // here.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Succeeds only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The answers of an index to a few questions, to compare two indexes.
QStringList answersOf(const wv::SenseIndex& index, const QList<QPair<QString, PosTag>>& words)
{
    QStringList out;
    for (const auto& [word, tag] : words) {
        for (int grade : {100, 80, 60})
            out << word + u'/' + QString::number(grade) + u':' + index.offers(word, tag, grade).join(u',');
        out << index.lemma(word, tag) << (index.knowsWord(word) ? QStringLiteral("known") : QStringLiteral("unknown"));
        out << QStringLiteral("ours:") + index.ourOffers(word, tag).join(u',');
    }
    return out;
}

} // namespace

class TestSenseIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void regularForms_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("form");
        using I = wv::Inflection;
        // Kinds are stored as int because the data column is int; regularForms casts them back.
        QTest::newRow("plural") << "house" << int(I::Plural) << "houses";
        QTest::newRow("plural -es") << "church" << int(I::Plural) << "churches";
        // A consonant before y gives -ies, as in city to cities, while day keeps its y.
        QTest::newRow("plural -ies") << "city" << int(I::Plural) << "cities";
        QTest::newRow("plural vowel y") << "day" << int(I::Plural) << "days";
        QTest::newRow("past -d") << "move" << int(I::Past) << "moved";
        QTest::newRow("past -ied") << "carry" << int(I::Participle) << "carried";
        QTest::newRow("-ing drops e") << "make" << int(I::Gerund) << "making";
        QTest::newRow("-ing keeps ee") << "see" << int(I::Gerund) << "seeing";
        // A final "ie" becomes "y" before -ing, so die gives dying.
        QTest::newRow("-ing ie") << "die" << int(I::Gerund) << "dying";
        QTest::newRow("-s") << "watch" << int(I::ThirdPerson) << "watches";
        QTest::newRow("comparative") << "large" << int(I::Comparative) << "larger";
        QTest::newRow("superlative -iest") << "happy" << int(I::Superlative) << "happiest";
    }

    void regularForms()
    {
        QFETCH(QString, base);
        QFETCH(int, kind);
        QFETCH(QString, form);
        // The int from the data row is cast back to the enum before the call.
        QCOMPARE(wv::regularForm(base, wv::Inflection(kind)), form);
    }

    void offersAreInflectedLikeTheWord()
    {
        wvtest::TempHome home;
        wv::SenseIndex index;
        loadSmallIndex(home, index);
        QVERIFY(!index.isEmpty());

        // "houses" reduces to "house", its grade-100 offer is "home", and that is inflected back
        // to plural, "homes".
        QCOMPARE(index.offers(u"houses", PosTag::NNS, 100), QStringList{"homes"});
        // The capital letter does not stop the match; at grade 80 the 80-list comes first.
        QCOMPARE(index.offers(u"House", PosTag::NN, 80), (QStringList{"building", "home"}));
        QCOMPARE(index.offers(u"house", PosTag::NN, 60), (QStringList{"family", "building", "home"}));
        // Past and participle come from different form rows: "gave" for VBD and "given" for VBN.
        QCOMPARE(index.offers(u"paid", PosTag::VBD, 100), QStringList{"gave"});
        QCOMPARE(index.offers(u"paid", PosTag::VBN, 100), QStringList{"given"});
        // "stopping" comes from the forms table and "giving" from the regular rule, which drops
        // the final e.
        QCOMPARE(index.offers(u"paying", PosTag::VBG, 80), (QStringList{"stopping", "giving"}));
        QCOMPARE(index.offers(u"pays", PosTag::VBZ, 100), QStringList{"gives"});
        // A synonym without the form is left out, not offered uninflected.
        QCOMPARE(index.offers(u"bigger", PosTag::JJR, 100), QStringList{"larger"});
        // In the base form no inflection is needed, so "enormous" is offered again.
        QCOMPARE(index.offers(u"big", PosTag::JJ, 100), (QStringList{"large", "enormous"}));
        // A multi-word verb carries the inflection on its first word.
        QCOMPARE(index.offers(u"took place", PosTag::VBD, 100), (QStringList{"happened", "came about"}));
        // Another class, a closed class or a name: nothing.
        QVERIFY(index.offers(u"house", PosTag::VB, 100).isEmpty());
        QVERIFY(index.offers(u"house", PosTag::NNP, 100).isEmpty());
        QVERIFY(index.offers(u"house", PosTag::DT, 100).isEmpty());
        // A word with no entry gives nothing even at the widest grade.
        QVERIFY(index.offers(u"unknown", PosTag::NN, 60).isEmpty());

        // Which of them come from our own list, inflected alike.
        QCOMPARE(index.ourOffers(u"big", PosTag::JJ), QStringList{"large"});
        QCOMPARE(index.ourOffers(u"bigger", PosTag::JJR), QStringList{"larger"});
        QVERIFY(index.ourOffers(u"houses", PosTag::NNS).isEmpty());
        QVERIFY(index.ourOffers(u"big", PosTag::RB).isEmpty());
        // The superlative of "big" is listed as an empty string, so no form is given.
        QVERIFY(index.inflect(u"big", PosTag::JJS).isEmpty());

        // "went" is found through the bases table although "go" has no entry.
        QCOMPARE(index.lemma(u"went", PosTag::VBD), QStringLiteral("go"));
        // Lower case and the regular plural rule give "house".
        QCOMPARE(index.lemma(u"Houses", PosTag::NNS), QStringLiteral("house"));
        QCOMPARE(index.lemma(u"paying", PosTag::VBG), QStringLiteral("pay"));
        QCOMPARE(index.lemma(u"stopped", PosTag::VBD), QStringLiteral("stop"));
        QCOMPARE(index.lemma(u"bigger", PosTag::JJR), QStringLiteral("big"));
        // A closed-class word is its own lemma.
        QCOMPARE(index.lemma(u"the", PosTag::DT), QStringLiteral("the"));
        QVERIFY(index.knowsWord(u"houses"));
        QVERIFY(!index.knowsWord(u"zebra"));
    }

    void setPhrasesMatchOnBaseForms()
    {
        wvtest::TempHome home;
        wv::SenseIndex index;
        loadSmallIndex(home, index);
        using L = QList<bool>;
        // "took" reduces to "take", so "took place" matches "take place" and both words are
        // marked.
        QCOMPARE(phraseMarks(index, {"The", "show", "took", "place", "here"},
                             {PosTag::DT, PosTag::NN, PosTag::VBD, PosTag::NN, PosTag::RB}),
                 (L{false, false, true, true, false}));
        // Proper-noun tags do not stop the match; the phrase is stored in lower case.
        QCOMPARE(phraseMarks(index, {"in", "Rhode", "Island"}, {PosTag::IN, PosTag::NNP, PosTag::NNP}),
                 (L{false, true, true}));
        QCOMPARE(phraseMarks(index, {"cats", "as", "well", "as", "dogs"},
                             {PosTag::NNS, PosTag::RB, PosTag::RB, PosTag::IN, PosTag::NNS}),
                 (L{false, true, true, true, false}));
        // The same words in another order and with other roles match nothing.
        QCOMPARE(phraseMarks(index, {"a", "place", "to", "take"}, {PosTag::DT, PosTag::NN, PosTag::TO, PosTag::VB}),
                 (L{false, false, false, false}));
        // The thesaurus writes a possessive as "one's".
        QCOMPARE(phraseMarks(index, {"they", "drag", "their", "feet"},
                             {PosTag::PRP, PosTag::VBP, PosTag::PRPS, PosTag::NNS}),
                 (L{false, true, true, true}));
        // "drag their" begins the phrase, but without "feet" no word is marked.
        QCOMPARE(phraseMarks(index, {"drag", "their", "bags"}, {PosTag::VB, PosTag::PRPS, PosTag::NNS}),
                 (L{false, false, false}));
    }

    // A long run reads every sentence with one cache: what it learnt of a
    // word pair before must answer as a fresh reading does, whether the pair
    // was a whole phrase, the start of a longer one or neither.
    void cachedReadingsAnswerAsFresh()
    {
        wvtest::TempHome home;
        wv::SenseIndex index;
        loadSmallIndex(home, index);
        const QList<QPair<QStringList, QList<PosTag>>> sentences{
            {{"they", "drag", "their", "feet"}, {PosTag::PRP, PosTag::VBP, PosTag::PRPS, PosTag::NNS}},
            {{"drag", "their", "bags"}, {PosTag::VB, PosTag::PRPS, PosTag::NNS}},
            {{"The", "show", "took", "place", "here"}, {PosTag::DT, PosTag::NN, PosTag::VBD, PosTag::NN, PosTag::RB}},
            {{"it", "took", "place"}, {PosTag::PRP, PosTag::VBD, PosTag::NN}},
            {{"a", "place", "to", "take"}, {PosTag::DT, PosTag::NN, PosTag::TO, PosTag::VB}},
            {{"cats", "as", "well", "as", "dogs"}, {PosTag::NNS, PosTag::RB, PosTag::RB, PosTag::IN, PosTag::NNS}},
            {{"as", "well"}, {PosTag::RB, PosTag::RB}},
        };
        // One cache is passed to every call, as a long run would share it.
        wv::PhraseWordCache cache;
        for (int round = 0; round < 3; ++round) {
            // Past the second round the cache has been filled with other
            // words and cleared in between.
            if (round == 2) {
                // 5000 made-up sentences of 8 new words each put 40000 unseen words through the
                // cache before the third round.
                for (int s = 0; s < 5000; ++s) {
                    QStringList made;
                    for (int w = 0; w < 8; ++w)
                        made << QStringLiteral("w%1x%2").arg(s).arg(w);
                    QList<QStringView> views;
                    for (const QString& w : made)
                        views << QStringView(w);
                    index.inSetPhrase(views, QList<PosTag>(views.size(), PosTag::NN), &cache);
                }
            }
            for (const auto& [words, tags] : sentences) {
                QList<QStringView> views;
                for (const QString& w : words)
                    views << QStringView(w);
                // The cached answer must equal a call with no cache at all.
                QCOMPARE(index.inSetPhrase(views, tags, &cache), index.inSetPhrase(views, tags));
            }
        }
        QList<QStringView> feet{u"they", u"drag", u"their", u"feet"};
        // After all rounds the cache must still give the full phrase for the first sentence.
        QCOMPARE(index.inSetPhrase(feet, sentences[0].second, &cache), (QList<bool>{false, true, true, true}));
    }

    void databaseWithoutSideTablesLoadsEmpty()
    {
        wvtest::TempHome home;
        makeDatabase(home.file("plain.mdb"), nullptr);
        wv::Database db(home.file("plain.mdb"), wv::synonymDatabasePassword());
        wv::SenseIndex index;
        index.load(db);
        // With no side tables the index is empty, yet lemma still works from the regular rules.
        QVERIFY(index.isEmpty());
        QVERIFY(index.offers(u"house", PosTag::NN, 60).isEmpty());
        QCOMPARE(index.lemma(u"Houses", PosTag::NNS), QStringLiteral("house"));
        QCOMPARE(phraseMarks(index, {"took", "place"}, {PosTag::VBD, PosTag::NN}), (QList<bool>{false, false}));
    }

    void damagedSideTablesLoadEmpty()
    {
        wvtest::TempHome home;
        const wv::SenseTables tables = smallTables();
        makeDatabase(home.file("s.mdb"), &tables);
        wv::Database db(home.file("s.mdb"), wv::synonymDatabasePassword());
        // Texts that do not exist, then a blob that is no packed data at all.
        db.execute(QStringLiteral("UPDATE sense_index SET data = ? WHERE name = 'offers'"), {qCompress(QByteArray(8, '\xff'))});
        wv::SenseIndex index;
        index.load(db);
        QVERIFY(index.isEmpty());
        QVERIFY(index.offers(u"house", PosTag::NN, 60).isEmpty());
        // Now the strings row holds bytes that are not even compressed; a second load on the same
        // index must again give an empty index.
        db.execute(QStringLiteral("UPDATE sense_index SET data = ? WHERE name = 'strings'"), {QByteArray(8, '\xff')});
        index.load(db);
        QVERIFY(index.isEmpty());
    }

    // ---- in the index snapshot ----

    // A start with an unchanged database maps the side data with the index
    // and opens no database; the answers are those of the tables.
    void warmStartOpensNoDatabase()
    {
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        const wv::SenseTables tables = smallTables();
        makeDatabase(path, &tables);
        wv::SenseIndex fromTables;
        {
            wv::Database db(path, wv::synonymDatabasePassword());
            fromTables.load(db);
        }
        // The first load writes the snapshot; this throwaway index exists only for that.
        wv::SynonymIndex().load(path, wv::synonymDatabasePassword());

        // The count before the second load; an equal count afterwards shows that no database was
        // opened.
        const quint64 opened = wv::Database::openedCount();
        wv::SynonymIndex index;
        index.load(path, wv::synonymDatabasePassword());
        QVERIFY(index.loadedFromSnapshot());
        const wv::SenseIndex* senses = wv::FitResources::forIndex(index).senses;
        QVERIFY(senses);
        QVERIFY(!senses->isEmpty());
        QCOMPARE(wv::Database::openedCount(), opened);

        const QList<QPair<QString, PosTag>> words{{"houses", PosTag::NNS}, {"paid", PosTag::VBD}, {"paying", PosTag::VBG},
                                                  {"bigger", PosTag::JJR}, {"took place", PosTag::VBD}, {"zebra", PosTag::NN}};
        // The mapped side data must answer every question as the index read from the tables does.
        QCOMPARE(answersOf(*senses, words), answersOf(fromTables, words));
        const QStringList sentence{"They", "drag", "their", "feet", "as", "well", "as", "ever"};
        const QList<PosTag> tags{PosTag::PRP, PosTag::VBP, PosTag::PRPS, PosTag::NNS, PosTag::RB, PosTag::RB, PosTag::IN, PosTag::RB};
        // "drag their feet" marks words 1 to 3, "as well as" words 4 to 6, and "They" and "ever"
        // stay unmarked.
        QCOMPARE(phraseMarks(*senses, sentence, tags), (QList<bool>{false, true, true, true, true, true, true, false}));
        QCOMPARE(phraseMarks(*senses, sentence, tags), phraseMarks(fromTables, sentence, tags));
        // The same object while the index is unchanged.
        QCOMPARE(wv::FitResources::forIndex(index).senses, senses);
    }

    // The fit's language is the one the settings use the database for, not
    // what its file is called.
    void fitLanguageFollowsTheLanguageSettings()
    {
        wvtest::TempHome home;
        const QString password = wv::synonymDatabasePassword();
        // Creates a database at path, first making its parent folder.
        const auto indexOf = [&](const QString& path) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            wv::createSynonymDatabase(path, password);
        };
        const QString copy = home.file("copies/synonyms-spa.mdb"); // an English database under that name
        const QString custom = home.file("espanol.mdb");
        for (const QString& path : {copy, custom, wv::SpanishDatabasePath(), wv::EnglishDatabasePath()})
            indexOf(path);
        const auto languageOf = [&](const QString& path) {
            wv::SynonymIndex index;
            index.load(path, password);
            return wv::FitResources::forIndex(index).language;
        };

        // The language comes from the stored setting, applied before any index is loaded.
        wv::writeAppSetting(QString::fromLatin1(wv::LanguageValueName), QStringLiteral("English"));
        wv::applyStoredLanguage();
        // A file named like the Spanish database still fits as English under the English setting.
        QCOMPARE(languageOf(copy), wv::FitLanguage::English);
        QCOMPARE(languageOf(wv::SpanishDatabasePath()), wv::FitLanguage::Spanish);
        QCOMPARE(languageOf(wv::EnglishDatabasePath()), wv::FitLanguage::English);

        // The stored value is written in lower case here, and it must still select Spanish.
        wv::writeAppSetting(QString::fromLatin1(wv::LanguageValueName), QStringLiteral("spanish"));
        wv::applyStoredLanguage();
        QCOMPARE(languageOf(custom), wv::FitLanguage::Spanish);
        QCOMPARE(languageOf(wv::EnglishDatabasePath()), wv::FitLanguage::English);
        {
            wv::SynonymIndex index;
            index.load(custom, password);
            // An explicit language overrides the settings, and an English tagger is expected to be
            // there.
            const wv::FitResources english = wv::FitResources::forIndex(index, wv::FitLanguage::English);
            QCOMPARE(english.language, wv::FitLanguage::English);
            QVERIFY(english.tagger);
        }

        // The English setting is stored again before the test ends.
        wv::writeAppSetting(QString::fromLatin1(wv::LanguageValueName), QStringLiteral("English"));
        wv::applyStoredLanguage();
    }

    void databaseWithoutSideTablesGivesAnEmptySnapshotIndex()
    {
        wvtest::TempHome home;
        const QString path = home.file("plain.mdb");
        makeDatabase(path, nullptr);
        // The first pass builds the snapshot from the database; the second maps the snapshot it
        // left.
        for (bool fromSnapshot : {false, true}) {
            wv::SynonymIndex index;
            index.load(path, wv::synonymDatabasePassword());
            QCOMPARE(index.loadedFromSnapshot(), fromSnapshot);
            wv::SenseIndex senses;
            // Attaching succeeds even though the snapshot holds no side data; the index is simply
            // empty.
            QVERIFY(senses.attach(index.snapshot()));
            QVERIFY(senses.isEmpty());
            QCOMPARE(phraseMarks(senses, {"took", "place"}, {PosTag::VBD, PosTag::NN}), (QList<bool>{false, false}));
        }
    }

    // New side tables (another program wrote them): the next load builds the
    // sections again, and the fit sees the new offers.
    void changedDatabaseRebuildsTheSections()
    {
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        wv::SenseTables tables = smallTables();
        makeDatabase(path, &tables);
        wv::SynonymIndex index;
        index.load(path, wv::synonymDatabasePassword());
        // Before the change, "big" offers the two words of the small tables.
        QCOMPARE(wv::FitResources::forIndex(index).senses->offers(u"big", PosTag::JJ, 100), (QStringList{"large", "enormous"}));

        // Entry 2 is "big"; its grade-100 list is replaced in the database by another writer.
        tables.entries[2].offers[0] = QStringList{"huge"};
        {
            wv::Database db(path, wv::synonymDatabasePassword());
            wv::writeSenseTables(db, tables);
        }
        // The refresh sees the changed database and builds the index again, not from the old
        // snapshot.
        QVERIFY(index.refreshIfChanged());
        QVERIFY(!index.loadedFromSnapshot());
        QCOMPARE(wv::FitResources::forIndex(index).senses->offers(u"big", PosTag::JJ, 100), QStringList{"huge"});
        // A fresh index loads from the snapshot, so the refresh wrote new sections with the new
        // offer.
        wv::SynonymIndex next;
        next.load(path, wv::synonymDatabasePassword());
        QVERIFY(next.loadedFromSnapshot());
        QCOMPARE(wv::FitResources::forIndex(next).senses->offers(u"big", PosTag::JJ, 100), QStringList{"huge"});
    }

    // A damaged side-data section, or a snapshot made without the side data
    // (by an older program): built again, with the right answers.
    void damagedOrMissingSectionsAreRebuilt_data()
    {
        // A section name to damage, or drop set to remove every side-data section at once.
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("drop");
        QTest::newRow("offers flipped") << QByteArray("sense.offers") << false;
        QTest::newRow("phrase table flipped") << QByteArray("sense.phrasetab") << false;
        QTest::newRow("pool flipped") << QByteArray("sense.pool") << false;
        QTest::newRow("side data missing") << QByteArray() << true;
    }

    void damagedOrMissingSectionsAreRebuilt()
    {
        QFETCH(QByteArray, section);
        QFETCH(bool, drop);
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        const wv::SenseTables tables = smallTables();
        makeDatabase(path, &tables);
        // Writes the snapshot whose sections are then damaged or dropped.
        wv::SynonymIndex().load(path, wv::synonymDatabasePassword());
        const QString snapshotPath = wv::SynonymIndex::snapshotPathFor(path);
        QByteArray file = readFile(snapshotPath);
        if (drop) {
            // The same file with every section but the side data's.
            wv::SnapshotFile old;
            QVERIFY(old.map(snapshotPath));
            wv::SnapshotWriter writer;
            quint32 count = 0;
            // The section count, read from the same header offset that sectionPlace uses.
            std::memcpy(&count, file.constData() + 32, 4);
            for (quint32 i = 0; i < count; ++i) {
                // The name is read up to its first NUL from the directory entry.
                const QByteArray name(file.constData() + 64 + 40 * i);
                if (!name.startsWith("sense."))
                    writer.addCopy(name.constData(), old.section(name.constData()).toByteArray());
            }
            // The new image holds every section except those whose names begin with "sense.".
            file = writer.image();
        } else {
            const auto [offset, length] = sectionPlace(file, section.constData());
            QVERIFY(offset > 0 && length > 0);
            // Flips one bit of the middle byte of the chosen section; the load must then reject
            // the snapshot.
            file[offset + length / 2] = char(file[offset + length / 2] ^ 0x10);
        }
        QVERIFY(writeFile(snapshotPath, file));

        wv::SynonymIndex index;
        index.load(path, wv::synonymDatabasePassword());
        // The bad snapshot is not used; the index is built from the database.
        QVERIFY(!index.loadedFromSnapshot());
        const wv::SenseIndex* senses = wv::FitResources::forIndex(index).senses;
        QCOMPARE(senses->offers(u"houses", PosTag::NNS, 100), QStringList{"homes"});
        QCOMPARE(phraseMarks(*senses, {"in", "Rhode", "Island"}, {PosTag::IN, PosTag::NNP, PosTag::NNP}),
                 (QList<bool>{false, true, true}));
        // The rebuild also wrote a good snapshot, so the next load maps it.
        wv::SynonymIndex again;
        again.load(path, wv::synonymDatabasePassword());
        QVERIFY(again.loadedFromSnapshot());
    }

    // ---- the bundled English database ----

    // Mapped from the snapshot, the bundled side data answers as read from
    // its tables.
    void bundledSnapshotAnswersLikeTheTables()
    {
        wvtest::TempHome home;
        const QString path = home.file("synonyms.mdb");
        // The bundled file is copied into the temporary home so the snapshot is written there and
        // not beside the build's file.
        QVERIFY(QFile::copy(EnglishFile, path));
        wv::SynonymIndex().load(path, wv::synonymDatabasePassword());
        wv::SynonymIndex index;
        index.load(path, wv::synonymDatabasePassword());
        QVERIFY(index.loadedFromSnapshot());
        wv::SenseIndex senses;
        QVERIFY(senses.attach(index.snapshot()));
        const QList<QPair<QString, PosTag>> words{
            {"houses", PosTag::NNS}, {"children", PosTag::NNS}, {"paid", PosTag::VBD}, {"paying", PosTag::VBG},
            {"bought", PosTag::VBD}, {"begins", PosTag::VBZ}, {"bigger", PosTag::JJR}, {"best", PosTag::JJS},
            {"geese", PosTag::NNS}, {"said", PosTag::VBD}, {"quickly", PosTag::RB}, {"star", PosTag::NN},
            {"problems", PosTag::NNS}, {"required", PosTag::VBN}};
        // bundled() is read from the tables, so the two lists compare mapped and read side data.
        QCOMPARE(answersOf(senses, words), answersOf(bundled(), words));
        const QList<QPair<QStringList, QList<PosTag>>> sentences{
            {{"It", "took", "place", "in", "Rhode", "Island"},
             {PosTag::PRP, PosTag::VBD, PosTag::NN, PosTag::IN, PosTag::NNP, PosTag::NNP}},
            {{"I", "am", "going", "to", "leave"}, {PosTag::PRP, PosTag::VBP, PosTag::VBG, PosTag::TO, PosTag::VB}},
            {{"They", "dragged", "their", "feet"}, {PosTag::PRP, PosTag::VBD, PosTag::PRPS, PosTag::NNS}},
            {{"cats", "as", "well", "as", "dogs"}, {PosTag::NNS, PosTag::RB, PosTag::RB, PosTag::IN, PosTag::NNS}}};
        for (const auto& [words, tags] : sentences)
            QCOMPARE(phraseMarks(senses, words, tags), phraseMarks(bundled(), words, tags));
    }


    void bundledInflection_data()
    {
        // Tags are given by name and turned into PosTag by posTagFromName.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("grade");
        QTest::addColumn<QString>("expected");
        QTest::newRow("houses") << "houses" << "NNS" << 80 << "homes";
        QTest::newRow("mice") << "mice" << "NNS" << 80 << "rodents";
        QTest::newRow("paid") << "paid" << "VBD" << 60 << "gave";
        QTest::newRow("paying") << "paying" << "VBG" << 60 << "giving";
        QTest::newRow("bought") << "bought" << "VBD" << 100 << "purchased";
        QTest::newRow("began") << "began" << "VBD" << 100 << "started";
        QTest::newRow("begins") << "begins" << "VBZ" << 100 << "starts";
        QTest::newRow("bigger") << "bigger" << "JJR" << 100 << "larger";
        QTest::newRow("biggest") << "biggest" << "JJS" << 100 << "largest";
    }

    void bundledInflection()
    {
        QFETCH(QString, word);
        QFETCH(QString, tag);
        QFETCH(int, grade);
        QFETCH(QString, expected);
        const wv::SenseIndex& index = bundled();
        const QStringList offers = index.offers(word, wv::posTagFromName(tag), grade);
        // Only containment is checked; the message lists every offer when it fails.
        QVERIFY2(offers.contains(expected), qPrintable(offers.join(", ")));
    }

    // Offers our list takes away stay away from the inflected forms too.
    void bundledRemovalsReachTheForms()
    {
        // The removed offers must stay away at every grade, not just the narrowest.
        for (int grade : {100, 80, 60}) {
            const QStringList offers = bundled().offers(QStringLiteral("children"), wv::PosTag::NNS, grade);
            QVERIFY2(!offers.contains("kids") && !offers.contains("minors"), qPrintable(offers.join(", ")));
            const QStringList received = bundled().offers(QStringLiteral("received"), wv::PosTag::VBD, grade);
            QVERIFY2(!received.contains("accepted"), qPrintable(received.join(", ")));
        }
    }

    // The bundled side data marks our own list's pairs, in every form.
    void bundledMarksOurOwnPairs()
    {
        QVERIFY2(bundled().ourOffers(u"problems", PosTag::NNS).contains("issues"),
                 qPrintable(bundled().ourOffers(u"problems", PosTag::NNS).join(", ")));
        QVERIFY2(bundled().ourOffers(u"required", PosTag::VBN).contains("needed"),
                 qPrintable(bundled().ourOffers(u"required", PosTag::VBN).join(", ")));
        // WordNet's own offers are not ours.
        QVERIFY(bundled().ourOffers(u"house", PosTag::NN).isEmpty());
    }

    // A removal holds for its class only: "overseas posts" are no "abroad
    // posts", while "went overseas" may still go "abroad".
    void bundledRemovalKeepsToItsClass()
    {
        QStringList adjective, adverb;
        // Offers from all three grades are gathered per class before checking.
        for (int grade : {100, 80, 60}) {
            adjective += bundled().offers(QStringLiteral("overseas"), wv::PosTag::JJ, grade);
            adverb += bundled().offers(QStringLiteral("overseas"), wv::PosTag::RB, grade);
        }
        QVERIFY2(!adjective.contains("abroad"), qPrintable(adjective.join(", ")));
        QVERIFY2(adverb.contains("abroad"), qPrintable(adverb.join(", ")));
    }

    void bundledLemmas_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("lemma");
        QTest::newRow("went") << "went" << "VBD" << "go";
        QTest::newRow("took") << "took" << "VBD" << "take";
        QTest::newRow("paid") << "paid" << "VBN" << "pay";
        QTest::newRow("paying") << "paying" << "VBG" << "pay";
        QTest::newRow("stopped") << "stopped" << "VBD" << "stop";
        QTest::newRow("better") << "better" << "JJR" << "good";
        QTest::newRow("best") << "best" << "JJS" << "good";
        QTest::newRow("houses") << "houses" << "NNS" << "house";
        QTest::newRow("geese") << "geese" << "NNS" << "goose";
        QTest::newRow("cities") << "cities" << "NNS" << "city";
    }

    void bundledLemmas()
    {
        QFETCH(QString, word);
        QFETCH(QString, tag);
        QFETCH(QString, lemma);
        QCOMPARE(bundled().lemma(word, wv::posTagFromName(tag)), lemma);
    }

    void bundledDominantSenseFirst()
    {
        const wv::SenseIndex& index = bundled();
        // house: the building's words, never the household's at the safer grades.
        const QStringList house = index.offers(u"house", PosTag::NN, 60);
        QVERIFY2(house.contains("home"), qPrintable(house.join(", ")));
        // "family" may be left out, but if it is offered it must come after "home".
        const qsizetype family = house.indexOf("family");
        QVERIFY2(family < 0 || family > house.indexOf("home"), qPrintable(house.join(", ")));
        QVERIFY(!index.offers(u"house", PosTag::NN, 80).contains("family"));
        for (int grade : {100, 80, 60}) {
            QVERIFY(!index.offers(u"said", PosTag::VBD, grade).contains("aforesaid"));
            QVERIFY(!index.offers(u"million", PosTag::NN, grade).contains("billion"));
            QVERIFY(!index.offers(u"million", PosTag::CD, grade).contains("billion"));
            QVERIFY(!index.offers(u"star", PosTag::NN, grade).contains("ace"));
        }
        // At grade 100, "star" as a noun is expected to offer nothing at all.
        QVERIFY(index.offers(u"star", PosTag::NN, 100).isEmpty());
        QVERIFY(index.offers(u"said", PosTag::VBD, 100).contains("stated"));
        // A word class the word has not: nothing ("note" as a noun never "observe").
        QVERIFY(!index.offers(u"note", PosTag::NN, 60).contains("observe"));
        QVERIFY(!index.offers(u"surface", PosTag::NN, 60).contains("skin-deep"));
    }

    void bundledOffersNoNamesAbbreviationsOrRareWords()
    {
        const wv::SenseIndex& index = bundled();
        const QList<QPair<QString, PosTag>> words = {
            {"morning", PosTag::NN}, {"city", PosTag::NN}, {"laws", PosTag::NNS}, {"judges", PosTag::NNS},
            {"dance", PosTag::NN}, {"earth", PosTag::NN}, {"here", PosTag::RB}, {"not", PosTag::RB},
            {"house", PosTag::NN}, {"car", PosTag::NN}, {"children", PosTag::NNS}};
        for (const auto& [word, tag] : words) {
            for (int grade : {100, 80, 60}) {
                for (const QString& offer : index.offers(word, tag, grade)) {
                    // A capital letter or a space in any offer would mean a name or a phrase was
                    // offered.
                    QVERIFY2(offer == offer.toLower(), qPrintable(word + " -> " + offer));
                    QVERIFY2(!offer.contains(' '), qPrintable(word + " -> " + offer));
                }
            }
        }
        for (int grade : {100, 80, 60}) {
            QVERIFY(!index.offers(u"morning", PosTag::NN, grade).contains("morn"));
            QVERIFY(!index.offers(u"dance", PosTag::NN, grade).contains("terpsichore"));
            QVERIFY(!index.offers(u"million", PosTag::NN, grade).contains("meg"));
        }
    }

    void bundledSetPhrases()
    {
        const wv::SenseIndex& index = bundled();
        using L = QList<bool>;
        QCOMPARE(phraseMarks(index, {"It", "took", "place", "in", "Rhode", "Island"},
                             {PosTag::PRP, PosTag::VBD, PosTag::NN, PosTag::IN, PosTag::NNP, PosTag::NNP}),
                 (L{false, true, true, false, true, true}));
        QCOMPARE(phraseMarks(index, {"cats", "as", "well", "as", "dogs"},
                             {PosTag::NNS, PosTag::RB, PosTag::RB, PosTag::IN, PosTag::NNS}),
                 (L{false, true, true, true, false}));
        QCOMPARE(phraseMarks(index, {"I", "am", "going", "to", "leave"},
                             {PosTag::PRP, PosTag::VBP, PosTag::VBG, PosTag::TO, PosTag::VB}),
                 (L{false, false, true, true, false}));
        QCOMPARE(phraseMarks(index, {"She", "took", "to", "painting"},
                             {PosTag::PRP, PosTag::VBD, PosTag::TO, PosTag::NN}).mid(1, 2),
                 (L{true, true}));
        QCOMPARE(phraseMarks(index, {"the", "old", "house"}, {PosTag::DT, PosTag::JJ, PosTag::NN}),
                 (L{false, false, false}));
        QCOMPARE(phraseMarks(index, {"They", "dragged", "their", "feet"},
                             {PosTag::PRP, PosTag::VBD, PosTag::PRPS, PosTag::NNS}),
                 (L{false, true, true, true}));
    }

    void bundledLoadsFromTheSideTables()
    {
        QVERIFY(!bundled().isEmpty());
        QVERIFY(bundled().knowsWord(u"houses"));
        // The ten tables stay as every other reader expects them.
        wvtest::TempHome home;
        wv::Database db(EnglishFile, wv::synonymDatabasePassword());
        QCOMPARE(wv::detectSynonymLayout(db), wv::SynonymLayout::Current);
    }

    void spanishHasNoNamesOrPhrasesForSingleWords()
    {
        wvtest::TempHome home;
        wv::Database db(SpanishFile, wv::synonymDatabasePassword());
        // Builds one query joining Words with tables 1 to 9 of the shared lists on idWord,
        // selecting the head word and one column from each.
        QString sql = QStringLiteral("SELECT Words.Words");
        QString from = QStringLiteral(" FROM Words");
        for (int i = 1; i <= 9; ++i) {
            sql += QStringLiteral(", %1.%2").arg(wv::SynonymTables().at(i), wv::SynonymColumns().at(i));
            from += QStringLiteral(" JOIN %1 ON %1.idWord = Words.idWord").arg(wv::SynonymTables().at(i));
        }
        wv::Statement st(db, sql + from);
        int heads = 0;
        while (st.step()) {
            const QString head = st.text(0);
            // Heads with a space or a capital letter are skipped; only single common words are
            // checked.
            if (head.contains(' ') || head != head.toLower())
                continue;
            ++heads;
            QStringList values;
            for (int i = 1; i <= 9; ++i) {
                // Null markers are dropped, so only real values are checked.
                if (!wv::isNullMarker(st.text(i)))
                    values << st.text(i);
            }
            // A single word never gets several; a common word no name (a name
            // spelled in lower case, "alá", has only names).
            for (const QString& v : values)
                QVERIFY2(!v.contains(' '), qPrintable(head + " -> " + v));
            const bool anyName = std::any_of(values.cbegin(), values.cend(), [](const QString& v) { return v != v.toLower(); });
            const bool anyCommon = std::any_of(values.cbegin(), values.cend(), [](const QString& v) { return v == v.toLower(); });
            QVERIFY2(!(anyName && anyCommon), qPrintable(head + " -> " + values.join(", ")));
        }
        // More than 15000 heads must have been checked, so a query that returns little fails here.
        QVERIFY(heads > 15000);
    }

private:
    // Loads the bundled English side data on first use and gives the same index to every later
    // call, so the large database is read once per run.
    const wv::SenseIndex& bundled()
    {
        static wv::SenseIndex index;
        static bool loaded = false;
        if (!loaded) {
            // The temporary home stands only while the database is opened and read.
            wvtest::TempHome home;
            wv::Database db(EnglishFile, wv::synonymDatabasePassword());
            index.load(db);
            loaded = true;
        }
        return index;
    }
};

QTEST_GUILESS_MAIN(TestSenseIndex)
#include "test_senseindex.moc"
