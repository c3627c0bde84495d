// Every file the program writes for the user, onto a place where it cannot be
// written: a folder that cannot exist, a read-only folder, a disk that fills
// up part-way. The previous file stays whole, no temporary file is left
// behind, the user is told, and the same write works once the fault is gone.

#include "common/testhome.h"
#include "editor/documentfiles.h"
#include "editor/documentstate.h"
#include "editor/frmmain.h"
#include "editor/richtextbox.h"
#include "faults.h"
#include "shell/errorlog.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/toolwindow.h"
#include "synonyms/database.h"
#include "synonyms/synonymschema.h"
#include "synonyms/thesaurus/bundleddatabases.h"

#include <QDir>
#include <QtTest>

#include <memory>

using namespace wv;
using namespace wvtest;

namespace {

enum class Writer { TextFile, DocumentFile, RichTextBoxFile, EditorSave, EditorSaveAs, SettingsFile, ErrorFile };
enum class Fault { FolderCannotExist, ReadOnlyFolder, DiskFullPartWay };

const QByteArray OldContents = QByteArrayLiteral("old contents, saved earlier\r\n");
// Larger than the file size limit of DiskFullPartWay, so the write starts and then fails.
const QString NewText = QString(20000, QLatin1Char('n'));
constexpr qint64 DiskLimit = 4096;

// What a writer tells the user when the write failed; empty: the writer is a
// routine that only returns false (its callers tell the user).
QString expectedMessage(Writer writer)
{
    switch (writer) {
    case Writer::EditorSave:
    case Writer::EditorSaveAs:
        return QStringLiteral("could not be saved");
    case Writer::SettingsFile:
        return QStringLiteral("Your settings could not be saved");
    case Writer::ErrorFile:
        return QStringLiteral("This could not be logged into Err.Sev");
    default:
        return {};
    }
}

// Runs one writer against one target; the editor is made on first use.
class WriterRig {
public:
    explicit WriterRig(TempHome& home)
        : m_home(home)
    {
    }
    ~WriterRig()
    {
        if (m_editor) {
            setDocumentChanged(false);
            m_editor->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // The file the writer replaces, for writers whose place is fixed.
    static QString fixedTarget(Writer writer)
    {
        if (writer == Writer::SettingsFile)
            return settingsFilePath(RegistryRoot::CurrentUser);
        if (writer == Writer::ErrorFile)
            return ErrorLogFile();
        return {};
    }

    // Puts the previous contents in place through the writer itself where it
    // owns the format; returns the bytes now in the file.
    QByteArray prepare(Writer writer, const QString& target)
    {
        switch (writer) {
        case Writer::SettingsFile:
            WriteSetting(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("Kept"), QStringLiteral("old"));
            break;
        case Writer::ErrorFile:
            InitErrorLog();
            ErrorReporter(11, QStringLiteral("an earlier error"), QStringLiteral("test"), QString(), QString());
            break;
        case Writer::EditorSave:
            writeAll(target, OldContents);
            openEditor();
            m_home.ui().setNextFile(target, 1);
            if (!m_editor->openDocument())
                return {};
            break;
        case Writer::EditorSaveAs:
            openEditor();
            writeAll(target, OldContents);
            break;
        default:
            writeAll(target, OldContents);
        }
        m_home.ui().clear();
        return readAll(target);
    }

    // The write itself; false when it reported a failure.
    bool write(Writer writer, const QString& target, QString& error)
    {
        switch (writer) {
        case Writer::TextFile:
            return WriteTextFile(target, NewText);
        case Writer::DocumentFile:
            return writeDocumentFile(target, plainTextBytes(NewText), &error);
        case Writer::RichTextBoxFile: {
            RichTextBox box;
            box.setText(NewText);
            return box.saveFile(target, RichTextBox::FileFormat::Rtf, &error);
        }
        case Writer::EditorSave:
            openEditor();
            m_editor->document()->setText(NewText);
            if (isUntitledCaption(m_editor->windowTitle()))
                m_home.ui().setNextFile(target, 1);
            return m_editor->save();
        case Writer::EditorSaveAs:
            openEditor();
            m_editor->document()->setText(NewText);
            m_home.ui().setNextFile(target, 2);
            return m_editor->saveAs();
        case Writer::SettingsFile:
            return TryWriteSetting(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("Kept"), NewText);
        case Writer::ErrorFile: {
            const qsizetype before = m_home.ui().messages().size();
            ErrorReporter(12, NewText.left(100), QStringLiteral("test"), QString(), QString());
            return m_home.ui().messages().size() > before
                && m_home.ui().lastPrompt().endsWith(QStringLiteral("This, were logged into Err.Sev"));
        }
        }
        return false;
    }

    // Whether the document the user sees still has its unsaved changes.
    bool editorStillChanged() const { return !m_editor || DocumentChanged(); }
    QString editorCaption() const { return m_editor ? m_editor->windowTitle() : QString(); }

    void openEditor()
    {
        if (!m_editor) {
            createSynonymDatabase(EnglishDatabasePath(), synonymDatabasePassword());
            resetDocumentState();
            setRememberedFilterIndex(1);
            m_editor = new FrmMain;
            if (!adoptWindow(m_editor))
                qFatal("the editor window could not be opened");
            m_editor->show();
        }
    }

private:
    TempHome& m_home;
    QPointer<FrmMain> m_editor;
};

// Applies a fault while alive.
class FaultScope {
public:
    // diskLimit: the largest file size DiskFullPartWay allows.
    FaultScope(Fault fault, const QString& folder, qint64 diskLimit)
    {
        if (fault == Fault::ReadOnlyFolder)
            m_readOnly = std::make_unique<ReadOnlyFolder>(folder);
        else if (fault == Fault::DiskFullPartWay)
            m_limit = std::make_unique<FileSizeLimit>(diskLimit);
    }
    bool active() const
    {
        return (!m_readOnly || m_readOnly->active()) && (!m_limit || m_limit->active());
    }

private:
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
    std::unique_ptr<FileSizeLimit> m_limit;
};

} // namespace

Q_DECLARE_METATYPE(Writer)
Q_DECLARE_METATYPE(Fault)

class TestFileFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previousFileStaysWhole_data()
    {
        QTest::addColumn<Writer>("writer");
        QTest::addColumn<Fault>("fault");
        const std::pair<const char*, Writer> writers[] = {
            {"WriteTextFile", Writer::TextFile},
            {"writeDocumentFile", Writer::DocumentFile},
            {"RichTextBox::saveFile", Writer::RichTextBoxFile},
            {"editor Save", Writer::EditorSave},
            {"editor Save As", Writer::EditorSaveAs},
            {"settings file", Writer::SettingsFile},
            {"error file", Writer::ErrorFile},
        };
        const std::pair<const char*, Fault> faults[] = {
            {"folder cannot exist", Fault::FolderCannotExist},
            {"read-only folder", Fault::ReadOnlyFolder},
            {"disk full part-way", Fault::DiskFullPartWay},
        };
        for (const auto& [writerName, writer] : writers) {
            for (const auto& [faultName, fault] : faults)
                QTest::addRow("%s, %s", writerName, faultName) << writer << fault;
        }
    }

    void previousFileStaysWhole()
    {
        QFETCH(Writer, writer);
        QFETCH(Fault, fault);
        TempHome home;
        const bool fixedPlace = !WriterRig::fixedTarget(writer).isEmpty();
        if (fault == Fault::FolderCannotExist && fixedPlace)
            qputenv("WORDVANE_HOME", pathBelowAFile(home.path(), QStringLiteral("home")).toUtf8());
        WriterRig rig(home);

        QString target = WriterRig::fixedTarget(writer);
        if (target.isEmpty()) {
            QVERIFY(QDir(home.path()).mkpath(QStringLiteral("docs")));
            target = fault == Fault::FolderCannotExist ? pathBelowAFile(home.file(QStringLiteral("docs")), QStringLiteral("doc.rtf"))
                                                        : home.file(QStringLiteral("docs/doc.rtf"));
        }
        const QString folder = QFileInfo(target).absolutePath();
        const QByteArray before = fault == Fault::FolderCannotExist ? QByteArray() : rig.prepare(writer, target);
        if (fault != Fault::FolderCannotExist)
            QVERIFY(!before.isEmpty());
        if ((writer == Writer::EditorSave || writer == Writer::EditorSaveAs) && fault == Fault::FolderCannotExist)
            rig.openEditor(); // untitled: Save asks for the file
        const QStringList filesBefore = filesIn(folder);
        const QString captionBefore = rig.editorCaption();

        QString error;
        bool written = true;
        {
            // The error file is appended to: room for part of one record.
            const qint64 limit = writer == Writer::ErrorFile ? before.size() + 100 : DiskLimit;
            FaultScope scope(fault, folder, limit);
            QVERIFY2(scope.active(), "the fault could not be set up");
            written = rig.write(writer, target, error);
        }

        QVERIFY(!written);
        if (fault == Fault::FolderCannotExist)
            QVERIFY(!QFileInfo::exists(target));
        else if (writer == Writer::ErrorFile)
            QCOMPARE(readAll(target).left(before.size()), before); // the records already there
        else
            QCOMPARE(readAll(target), before);
        if (fault != Fault::FolderCannotExist && writer != Writer::ErrorFile)
            QCOMPARE(filesIn(folder), filesBefore);
        if (writer == Writer::DocumentFile || writer == Writer::RichTextBoxFile)
            QVERIFY(!error.isEmpty());
        const QString message = expectedMessage(writer);
        if (message.isEmpty()) {
            QVERIFY(home.ui().messages().isEmpty());
        } else {
            QCOMPARE(home.ui().messages().size(), 1);
            QVERIFY2(home.ui().lastPrompt().contains(message), qPrintable(home.ui().lastPrompt()));
        }
        QVERIFY(rig.editorStillChanged());
        QCOMPARE(rig.editorCaption(), captionBefore);
        if (writer == Writer::SettingsFile && fault != Fault::FolderCannotExist)
            QCOMPARE(ReadSettingText(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("Kept")), QStringLiteral("old"));

        // Without the fault the same write works.
        if (fault == Fault::FolderCannotExist)
            return;
        home.ui().clear();
        QVERIFY(rig.write(writer, target, error));
        QVERIFY(readAll(target).size() > before.size());
        if (writer == Writer::ErrorFile) {
            ErrorLogHeader header;
            QVERIFY(readErrorLogHeader(target, header));
            QCOMPARE(header.count, qint16(2));
            ErrorLogRecord record;
            QVERIFY(readErrorLogRecord(target, 2, record));
            QCOMPARE(record.description, QStringLiteral("an earlier error"));
            QVERIFY(readErrorLogRecord(target, 3, record));
            QCOMPARE(QFileInfo(target).size(), qint64(3 * ErrorRecordLength));
        }
    }

    // A settings file that cannot be written is reported once, not at every
    // setting the program stores, and again after it worked in between.
    void settingsFailureIsReportedOnce()
    {
        TempHome home;
        WriteSetting(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("A"), QStringLiteral("1"));
        const QString folder = QFileInfo(settingsFilePath(RegistryRoot::CurrentUser)).absolutePath();
        {
            ReadOnlyFolder readOnly(folder);
            QVERIFY(readOnly.active());
            for (int i = 0; i < 3; ++i)
                WriteSetting(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("B"), QString::number(i));
            QCOMPARE(lastRegistryResult(), 5L);
        }
        QCOMPARE(home.ui().messages().size(), 1);
        WriteSetting(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("B"), QStringLiteral("ok"));
        QCOMPARE(ReadSettingText(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("B")), QStringLiteral("ok"));
        {
            ReadOnlyFolder readOnly(folder);
            WriteSetting(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("C"), QStringLiteral("lost"));
        }
        QCOMPARE(home.ui().messages().size(), 2);
        QVERIFY(ReadSettingText(RegistryRoot::CurrentUser, SettingsKey(), QStringLiteral("C")).isEmpty());
    }

    // The first start copies the bundled databases into the data folder; a
    // disk that fills up meanwhile must not leave a cut-off database there,
    // which later starts would keep as the user's own.
    void bundledDatabaseCopyOnAFullDisk()
    {
        TempHome home;
        const QString source = home.file(QStringLiteral("bundled/synonyms.mdb"));
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("bundled"))));
        createSynonymDatabase(source, synonymDatabasePassword());
        {
            Database db(source, synonymDatabasePassword());
            std::vector<SynonymEntry> entries(2000);
            for (size_t i = 0; i < entries.size(); ++i) {
                entries[i].head = QStringLiteral("word%1").arg(i);
                entries[i].synonyms[0] = QStringLiteral("synonym%1").arg(i);
            }
            addSynonymEntries(db, entries);
        }
        const QStringList folders{home.file(QStringLiteral("bundled"))};
        const QString target = home.file(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(target));
        BundledInstallResult result;
        {
            FileSizeLimit full(QFileInfo(source).size() / 2);
            QVERIFY(full.active());
            result = installBundledDatabases(folders, target);
        }
        QVERIFY(result.copied.isEmpty());
        QCOMPARE(result.failures.size(), 1);
        QVERIFY(filesIn(target).isEmpty());
        result = installBundledDatabases(folders, target);
        QCOMPARE(result.copied.size(), 1);
        QCOMPARE(readAll(target + QStringLiteral("/synonyms.mdb")), readAll(source));
    }
};

QTEST_MAIN(TestFileFaults)
#include "test_filefaults.moc"
