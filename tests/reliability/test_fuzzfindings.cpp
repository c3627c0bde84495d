// Replays, in the normal build, every input the fuzzers start from (fuzz/corpus)
// and every input they found a fault with (fuzzfindings), through the same
// checks the fuzzers make.

#include "common/testhome.h"
#include "fuzzchecks.h"
#include "synonyms/thesaurus/mythesreader.h"

#include <QDir>
#include <QtTest>

namespace {

using Check = QString (*)(const QByteArray&);

const std::pair<const char*, Check> Targets[] = {
    {"text_decoding", wvfuzz::checkTextDecoding},
    {"settings_parser", wvfuzz::checkSettingsParser},
    {"thesaurus_reader", wvfuzz::checkThesaurusReader},
    {"autorun", wvfuzz::checkAutorun},
    {"postagger_model", wvfuzz::checkPosTaggerModel},
    {"phrase_mix", wvfuzz::checkPhraseMix},
    {"phrase_file", wvfuzz::checkPhraseFile},
    {"html_body_text", wvfuzz::checkHtmlBodyText},
    {"xlsx_reader", wvfuzz::checkXlsxReader},
    {"ods_reader", wvfuzz::checkOdsReader},
    {"xls_reader", wvfuzz::checkXlsReader},
    {"csv_reader", wvfuzz::checkCsvReader},
    {"delinker", wvfuzz::checkDelinker},
};

} // namespace

class TestFuzzFindings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void replay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("target");
        const QStringList roots = {QStringLiteral(WV_SOURCE_DIR "/fuzz/corpus"), QStringLiteral(WV_SOURCE_DIR "/tests/reliability/fuzzfindings")};
        int rows = 0;
        for (const QString& root : roots) {
            for (int t = 0; t < int(std::size(Targets)); ++t) {
                const QDir dir(root + QLatin1Char('/') + QLatin1String(Targets[t].first));
                for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
                    QTest::addRow("%s/%s", Targets[t].first, qPrintable(name)) << dir.filePath(name) << t;
                    ++rows;
                }
            }
        }
        QVERIFY(rows > 20);
    }

    void replay()
    {
        QFETCH(QString, path);
        QFETCH(int, target);
        wvtest::TempHome home;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString problem = Targets[target].second(file.readAll());
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A head word announcing two billion meanings once made the reader ask
    // for gigabytes before it found the lines missing.
    void thesaurusCountIsNotTrusted()
    {
        QVERIFY_THROWS_EXCEPTION(wv::ThesaurusError, wv::readMythes("UTF-8\nhouse|2000000000\n(noun)|home\n"));
        QVERIFY_THROWS_EXCEPTION(wv::ThesaurusError, wv::readMythes("UTF-8\nhouse|2147483647\n"));
    }
};

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "test_fuzzfindings.moc"
