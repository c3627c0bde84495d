// First-start copy of the bundled synonym databases into the data folder.

#include "synonyms/thesaurus/bundleddatabases.h"
#include "synonyms/thesaurus/installpaths.h"

#include <QtTest>

namespace {

// A failed open is recorded against the current test and returns from this helper only, so the
// calling test runs on; the path is the failure message.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// Gives a marker text instead of an empty array when the file cannot be opened, so a missing file
// never compares equal to an expected empty content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

// Each private slot below runs as its own test function, and Qt Test calls init() before every one
// of them, so each test starts with three empty folders of its own.
class TestBundledDatabases : public QObject {
    Q_OBJECT

private:
    // One temporary root for the whole run; tests keep apart by using a subfolder named after the
    // test function.
    QTemporaryDir m_dir;
    QString m_first, m_second, m_target;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The folder name comes from the running test function, so a file written by one test is
        // never seen by another, even though the root is shared.
        const QString root = m_dir.path() + QStringLiteral("/") + QTest::currentTestFunction();
        m_first = root + QStringLiteral("/first");
        m_second = root + QStringLiteral("/second");
        m_target = root + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(m_first) && QDir().mkpath(m_second) && QDir().mkpath(m_target));
    }

    void searchOrderIsBuildTreeThenInstallation()
    {
        // The trailing slash on the second entry checks that it is normalised to the same form as
        // the first.
        qputenv("XDG_DATA_DIRS", "/opt/xdg-a:/opt/xdg-b/");
        const QStringList folders = wv::bundledDatabaseFolders(QStringLiteral("/opt/wordvane/bin"));
        // Unset at once so no later test reads these made-up folders.
        qunsetenv("XDG_DATA_DIRS");
        // With the binary in /opt/wordvane/bin, the two build-tree and installed folders are taken
        // from its parent, /opt/wordvane, before any system folder.
        QCOMPARE(folders.mid(0, 2), (QStringList{"/opt/wordvane/data", "/opt/wordvane/share/wordvane"}));
        QCOMPARE(folders.at(2), QDir::cleanPath(QStringLiteral(WV_INSTALL_DATADIR "/wordvane")));
        QVERIFY(folders.indexOf("/opt/xdg-a/wordvane") > 2);
        QVERIFY(folders.indexOf("/opt/xdg-b/wordvane") > folders.indexOf("/opt/xdg-a/wordvane"));
        // A set holds each path once, so equal sizes mean the list has no duplicates.
        QCOMPARE(QSet<QString>(folders.begin(), folders.end()).size(), folders.size());
    }

    void defaultXdgFolders()
    {
        qunsetenv("XDG_DATA_DIRS");
        // An empty program folder leaves only the installed and XDG folders; with XDG_DATA_DIRS
        // unset the usual /usr/local/share and /usr/share defaults are expected.
        const QStringList folders = wv::bundledDatabaseFolders(QString());
        QVERIFY(folders.contains("/usr/local/share/wordvane"));
        QVERIFY(folders.contains("/usr/share/wordvane"));
    }

    void runningProgramLooksBesideItsBinFolder()
    {
        // With no argument the search starts from the folder of the test binary itself, so the
        // first entry is its parent's data folder.
        const QString buildData = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../data"));
        QCOMPARE(wv::bundledDatabaseFolders().first(), buildData);
    }

    void firstFolderHoldingTheFileWins()
    {
        // Only the second folder holds the file at first, so it is found there; once the first
        // folder has one too, the first folder wins.
        writeFile(m_second + "/synonyms.mdb", "second");
        QCOMPARE(wv::findBundledDatabase("synonyms.mdb", {m_first, m_second}), m_second + "/synonyms.mdb");
        writeFile(m_first + "/synonyms.mdb", "first");
        QCOMPARE(wv::findBundledDatabase("synonyms.mdb", {m_first, m_second}), m_first + "/synonyms.mdb");
        // A name no folder holds gives an empty string rather than a path.
        QCOMPARE(wv::findBundledDatabase("synonyms-spa.mdb", {m_first, m_second}), QString());
    }

    void copiesWhatIsMissing()
    {
        writeFile(m_first + "/synonyms.mdb", "english");
        writeFile(m_second + "/synonyms.mdb", "other english");
        writeFile(m_second + "/synonyms-spa.mdb", "spanish");
        // The Spanish bundle is made read-only so the test can check that the copy is still
        // writable.
        QFile::setPermissions(m_second + "/synonyms-spa.mdb", QFileDevice::ReadOwner | QFileDevice::ReadGroup);

        const wv::BundledInstallResult result = wv::installBundledDatabases({m_first, m_second}, m_target);
        // The English file exists in both folders; only the copy from the first folder is taken,
        // and the copied list names target paths in this order.
        QCOMPARE(result.copied, (QStringList{m_target + "/synonyms.mdb", m_target + "/synonyms-spa.mdb"}));
        QVERIFY(result.failures.isEmpty());
        QVERIFY(result.missing.isEmpty());
        QCOMPARE(readFile(m_target + "/synonyms.mdb"), QByteArray("english"));
        QCOMPARE(readFile(m_target + "/synonyms-spa.mdb"), QByteArray("spanish"));
        // The user's copy must be editable even when the bundled file is not.
        QVERIFY(QFileInfo(m_target + "/synonyms-spa.mdb").permissions() & QFileDevice::WriteOwner);
        // No temporary files stay behind.
        QCOMPARE(QDir(m_target).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    void neverOverwritesTheUsersCopy()
    {
        writeFile(m_first + "/synonyms.mdb", "bundled english");
        writeFile(m_first + "/synonyms-spa.mdb", "bundled spanish");
        writeFile(m_target + "/synonyms.mdb", "my edited english");
        // An empty file still counts as the user's copy and is left empty.
        writeFile(m_target + "/synonyms-spa.mdb", "");

        const wv::BundledInstallResult result = wv::installBundledDatabases({m_first}, m_target);
        QVERIFY(result.copied.isEmpty());
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(readFile(m_target + "/synonyms.mdb"), QByteArray("my edited english"));
        QCOMPARE(readFile(m_target + "/synonyms-spa.mdb"), QByteArray());
    }

    void secondRunCopiesNothing()
    {
        writeFile(m_first + "/synonyms.mdb", "english");
        QCOMPARE(wv::installBundledDatabases({m_first}, m_target).copied.size(), 1);
        // The bundle changes after the first run, yet the existing copy is kept and nothing is
        // copied again.
        writeFile(m_first + "/synonyms.mdb", "newer english");
        QVERIFY(wv::installBundledDatabases({m_first}, m_target).copied.isEmpty());
        QCOMPARE(readFile(m_target + "/synonyms.mdb"), QByteArray("english"));
    }

    void reportsMissingBundles()
    {
        writeFile(m_first + "/synonyms.mdb", "english");
        const wv::BundledInstallResult result = wv::installBundledDatabases({m_first, m_second}, m_target);
        // Only the file name is reported, for a bundle none of the folders hold, and no empty
        // placeholder is created in the target.
        QCOMPARE(result.missing, QStringList{"synonyms-spa.mdb"});
        QVERIFY(!QFileInfo::exists(m_target + "/synonyms-spa.mdb"));
    }

    void createsTheDataFolder()
    {
        writeFile(m_first + "/synonyms.mdb", "english");
        const QString nested = m_target + "/not/yet";
        // The target and its parent do not exist yet; the install creates both before copying.
        QCOMPARE(wv::installBundledDatabases({m_first}, nested).copied, QStringList{nested + "/synonyms.mdb"});
    }

    void unusableDataFolderIsAFailure()
    {
        writeFile(m_first + "/synonyms.mdb", "english");
        // A plain file stands where the data folder should be, so the folder cannot be created.
        const QString blocked = m_target + "/plainfile";
        writeFile(blocked, "x");
        const wv::BundledInstallResult result = wv::installBundledDatabases({m_first}, blocked);
        QVERIFY(result.copied.isEmpty());
        QCOMPARE(result.failures.size(), 1);
        // The single failure message must name the blocked path, and the plain file keeps its
        // content.
        QVERIFY(result.failures.first().contains(blocked));
        QCOMPARE(readFile(blocked), QByteArray("x"));
    }
};

// Builds a main() that runs all slots of the class without a GUI application.
QTEST_GUILESS_MAIN(TestBundledDatabases)
#include "test_bundleddatabases.moc"
