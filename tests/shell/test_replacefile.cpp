// ReplaceFile: a commit replaces the target in one step; a write that fails
// anywhere leaves the old target as it was and no temporary file behind.

#include "common/testhome.h"
#include "reliability/faults.h"
#include "shell/replacefile.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace wv;
using namespace wvtest;

namespace {
const QByteArray OldContents = QByteArrayLiteral("old contents\n");
// 20000 bytes: more than the 4096-byte limit used below, so one write of it fails part way, and
// more than the 15000-byte split in replacesInOneStep, which leaves 5000 bytes for the second
// write.
const QByteArray NewContents(20000, 'n');
} // namespace

// Qt Test calls init before and cleanup after every test function, so each test gets a fresh
// TempHome and no file carries over from one test to the next.
class TestReplaceFile : public QObject {
    Q_OBJECT

    std::unique_ptr<TempHome> m_home;

    // Every target lives in the subfolder out, so filesIn(folder()) shows exactly what ReplaceFile
    // left beside the target.
    QString folder() const { return m_home->file(QStringLiteral("out")); }
    QString target() const { return folder() + QStringLiteral("/phrases.txt"); }

private slots:
    void init()
    {
        m_home = std::make_unique<TempHome>();
        QVERIFY(QDir().mkpath(folder()));
    }
    void cleanup() { m_home.reset(); }

    void replacesInOneStep()
    {
        QVERIFY(writeAll(target(), OldContents));
        // A mode other than the default, so the check after the commit shows that the new file
        // takes over the old file's permissions.
        QVERIFY(QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        const QFile::Permissions before = QFile::permissions(target());
        ReplaceFile file(target());
        QVERIFY(file.open());
        QVERIFY(file.write(NewContents.constData(), 15000));
        // Until the commit readers see the old file, and only it.
        QCOMPARE(readAll(target()), OldContents);
        QVERIFY(file.write(NewContents.constData() + 15000, size_t(NewContents.size() - 15000)));
        QVERIFY(file.commit());
        QCOMPARE(readAll(target()), NewContents);
        // Only the target is left: the temporary file the bytes went to was not left beside it.
        QCOMPARE(filesIn(folder()), QStringList{"phrases.txt"});
        QCOMPARE(QFile::permissions(target()), before);
    }

    void makesANewFile()
    {
        ReplaceFile file(target());
        QVERIFY(file.open());
        QVERIFY(file.write("a\n", 2));
        QVERIFY(file.commit());
        QCOMPARE(readAll(target()), QByteArray("a\n"));
        QCOMPARE(filesIn(folder()), QStringList{"phrases.txt"});
    }

    void abandonedWriteKeepsTheOldFile()
    {
        QVERIFY(writeAll(target(), OldContents));
        {
            // The block ends with no commit, so destroying the ReplaceFile has to drop what was
            // written.
            ReplaceFile file(target());
            QVERIFY(file.open());
            QVERIFY(file.write(NewContents.constData(), size_t(NewContents.size())));
        }
        QCOMPARE(readAll(target()), OldContents);
        QCOMPARE(filesIn(folder()), QStringList{"phrases.txt"});
    }

    void diskFullPartWayKeepsTheOldFile()
    {
        QVERIFY(writeAll(target(), OldContents));
        ReplaceFile file(target());
        QVERIFY(file.open());
        {
            // The limit is held only inside this block, so the checks after it run without it;
            // active() is checked so the test cannot pass just because no limit was set.
            const FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            QVERIFY(!file.write(NewContents.constData(), size_t(NewContents.size())));
        }
        QVERIFY(!file.errorString().isEmpty());
        // A failed write also makes commit fail, so a half-written file never takes the target's
        // place.
        QVERIFY(!file.commit());
        QCOMPARE(readAll(target()), OldContents);
        QCOMPARE(filesIn(folder()), QStringList{"phrases.txt"});
    }

    void readOnlyFolderKeepsTheOldFile()
    {
        QVERIFY(writeAll(target(), OldContents));
        {
            const ReadOnlyFolder locked(folder());
            QVERIFY(locked.active());
            ReplaceFile file(target());
            // With open refused, write and commit refuse too, so a caller that ignores open's
            // result still cannot replace the target.
            QVERIFY(!file.open());
            QVERIFY(!file.errorString().isEmpty());
            QVERIFY(!file.write("x", 1));
            QVERIFY(!file.commit());
        }
        QCOMPARE(readAll(target()), OldContents);
        QCOMPARE(filesIn(folder()), QStringList{"phrases.txt"});
    }

    // The folder is writable, so a rename would go through: a read-only
    // file must still be refused, as writing it in place would be.
    void readOnlyFileIsRefused()
    {
        QVERIFY(writeAll(target(), OldContents));
        QVERIFY(QFile::setPermissions(target(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ReplaceFile file(target());
        QVERIFY(!file.open());
        QVERIFY(!file.errorString().isEmpty());
        QVERIFY(!file.commit());
        QCOMPARE(readAll(target()), OldContents);
        QCOMPARE(filesIn(folder()), QStringList{"phrases.txt"});
        QVERIFY(QFile::setPermissions(target(), QFile::ReadOwner | QFile::WriteOwner));
    }

    void folderThatCannotExist()
    {
        ReplaceFile file(pathBelowAFile(folder(), QStringLiteral("phrases.txt")));
        QVERIFY(!file.open());
        QVERIFY(!file.errorString().isEmpty());
    }

    void aFolderInTheWayIsLeftAlone()
    {
        // A folder stands at the target path. open has to refuse rather than replace it, and
        // filesIn, which lists only files, shows that no temporary file was left.
        QVERIFY(QDir().mkpath(target()));
        ReplaceFile file(target());
        QVERIFY(!file.open());
        QVERIFY(!file.errorString().isEmpty());
        QVERIFY(QFileInfo(target()).isDir());
        QVERIFY(filesIn(folder()).isEmpty());
    }

    void aDeviceIsWrittenInPlace()
    {
        // Renaming over /dev/null would put a plain file in its place.
        ReplaceFile file(QStringLiteral("/dev/null"));
        QVERIFY(file.open());
        QVERIFY(file.write(NewContents.constData(), size_t(NewContents.size())));
        // For a device the commit writes in place: the node is still a character device and /dev
        // holds no file matching null.*.
        QVERIFY(file.commit());
        struct stat after;
        QCOMPARE(::stat("/dev/null", &after), 0);
        QVERIFY(S_ISCHR(after.st_mode));
        QVERIFY(QDir(QStringLiteral("/dev")).entryList({QStringLiteral("null.*")}, QDir::Files | QDir::System).isEmpty());
    }

    void writesThroughASymbolicLink()
    {
        const QString real = folder() + QStringLiteral("/real.txt");
        QVERIFY(writeAll(real, OldContents));
        QVERIFY(QFile::link(real, target()));
        ReplaceFile file(target());
        QVERIFY(file.open());
        QVERIFY(file.write("new\n", 4));
        QVERIFY(file.commit());
        // The link stays a link and the file it points to gets the new text, so the commit goes
        // through to the link's target rather than renaming over the link.
        QVERIFY(QFileInfo(target()).isSymLink());
        QCOMPARE(readAll(real), QByteArray("new\n"));
        QCOMPARE(readAll(target()), QByteArray("new\n"));
    }
};

QTEST_GUILESS_MAIN(TestReplaceFile)
#include "test_replacefile.moc"
