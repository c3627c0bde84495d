/*
 * Checks a settings store shaped like a registry. It has two roots, each kept as a text file under
 * settings in the home folder, with keys written as bracketed paths and values written as quoted
 * strings or dword numbers; values of other types read back as empty. A read made after another
 * process changes the file sees the change, and writes go back to the same file. Failures stay
 * quiet but leave a code in lastRegistryResult. A file that cannot be parsed is reported once
 * through the recorded UI, is left untouched, and refuses writes until it is repaired. The later
 * tests call SettingsTree directly and cover the app helpers built on the store: key names, the
 * home path, the stored language and the synonym database path.
 */
#include "common/testhome.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "shell/settingsfile.h"

#include <QtTest>

using wv::RegistryRoot;

namespace {

const QString kKey = QStringLiteral("Software\\Brumel\\Wordvane\\Test");

// Returns empty bytes when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folder first, because a fresh TempHome may not have the settings folder yet.
// QVERIFY returns only from this helper, so a failed open is logged and the caller carries on.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stringValueIsCutAtNul()
    {
        wvtest::TempHome home;
        // Only the text before the NUL is stored, so the read returns ab.
        wv::WriteSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("v"), QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"));
        QCOMPARE(wv::ReadSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("v")).toString(), QStringLiteral("ab"));
    }

    void numberReadsBackAsNumber()
    {
        wvtest::TempHome home;
        // Numbers are stored as dword with eight hex digits: 10 is written as 0000000a and reads
        // back as an Int, not as a string.
        wv::WriteNumberSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("n"), 10);
        wv::WriteNumberSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("m"), -5);
        const QVariant n = wv::ReadSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("n"));
        QCOMPARE(n.typeId(), QMetaType::Int);
        QCOMPARE(n.toInt(), 10);
        QCOMPARE(wv::ReadSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("m")).toInt(), -5);
        QVERIFY(fileBytes(wv::settingsFilePath(RegistryRoot::CurrentUser)).contains("\"n\"=dword:0000000a"));
    }

    void writeTrimsBlanks()
    {
        wvtest::TempHome home;
        // Blanks around the value are trimmed when it is written.
        wv::WriteSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("Language"), QStringLiteral("   spanish  "));
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, kKey, QStringLiteral("Language")), QStringLiteral("spanish"));
    }

    void missingAndOtherTypesReadEmpty()
    {
        wvtest::TempHome home;
        // Hand-written text with a comment line, a hex value and an @ entry for the unnamed value,
        // all of which the parser accepts.
        writeBytes(wv::settingsFilePath(RegistryRoot::CurrentUser),
                   "; hand written\n[Software\\A]\n\"blob\"=hex:01,ff\n@=\"unnamed\"\n");
        // A missing key, a missing value and a hex value all read as an empty QString, not as a
        // null QVariant.
        for (const auto& [path, name] : {std::pair{QStringLiteral("Software\\Missing"), QStringLiteral("x")},
                                         std::pair{QStringLiteral("Software\\A"), QStringLiteral("missing")},
                                         std::pair{QStringLiteral("Software\\A"), QStringLiteral("blob")}}) {
            const QVariant v = wv::ReadSetting(RegistryRoot::CurrentUser, path, name);
            QCOMPARE(v.typeId(), QMetaType::QString);
            QVERIFY(v.toString().isEmpty());
        }
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, QStringLiteral("Software\\A"), QString()), QStringLiteral("unnamed"));
    }

    void keyPathsIgnoreCaseAndExtraBackslashes()
    {
        wvtest::TempHome home;
        QVERIFY(!wv::KeyExists(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel")));
        // The trailing backslash is ignored, and key and value names match in any case.
        wv::WriteSetting(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel\\Wordvane\\"), QStringLiteral("Name"), QStringLiteral("x"));
        QVERIFY(wv::KeyExists(RegistryRoot::CurrentUser, QStringLiteral("SOFTWARE\\brumel")));
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, QStringLiteral("software\\BRUMEL\\wordvane"), QStringLiteral("NAME")),
                 QStringLiteral("x"));
        // The roots are separate, so the user write does not show up under LocalMachine.
        QVERIFY(!wv::KeyExists(RegistryRoot::LocalMachine, QStringLiteral("Software\\Brumel")));
        // Case folding also covers letters outside ASCII, such as ñ and Ñ.
        wv::WriteSetting(RegistryRoot::CurrentUser, QStringLiteral("Software\\A\u00f1o"), QStringLiteral("v"), QStringLiteral("y"));
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, QStringLiteral("SOFTWARE\\A\u00d1O"), QStringLiteral("v")),
                 QStringLiteral("y"));
    }

    void subKeysComeInCreationOrder()
    {
        wvtest::TempHome home;
        const QString parent = QStringLiteral("Software\\Brumel\\Portalis");
        for (const char* name : {"7.5", "10.0", "8.1"})
            wv::CreateKey(RegistryRoot::LocalMachine, parent + QLatin1Char('\\') + QLatin1String(name));
        wv::CreateKey(RegistryRoot::LocalMachine, parent + QStringLiteral("\\10.0\\Deep"));
        wv::CreateKey(RegistryRoot::LocalMachine, QStringLiteral("Software\\Brumel\\PortalisOther"));
        // SubKeyList keeps creation order rather than sorting, so 10.0 stays between 7.5 and 8.1;
        // the grandchild and the sibling whose name begins with the parent's last segment are not
        // listed.
        QCOMPARE(wv::SubKeyList(RegistryRoot::LocalMachine, parent), (QStringList{"7.5", "10.0", "8.1"}));
        // A missing parent gives an empty list and shows no message.
        QCOMPARE(wv::SubKeyList(RegistryRoot::LocalMachine, QStringLiteral("Software\\Nothing")), QStringList());
        QVERIFY(home.ui().messages().isEmpty());
    }

    void deleteKeyAndSetting()
    {
        wvtest::TempHome home;
        const QString parent = QStringLiteral("Software\\P");
        wv::WriteSetting(RegistryRoot::CurrentUser, parent + QStringLiteral("\\Sub\\Below"), QStringLiteral("v"), QStringLiteral("1"));
        wv::WriteSetting(RegistryRoot::CurrentUser, parent, QStringLiteral("keep"), QStringLiteral("k"));
        wv::WriteSetting(RegistryRoot::CurrentUser, parent + QStringLiteral("\\Later"), QStringLiteral("v"), QStringLiteral("2"));
        // DeleteKey fails when the parent or the named child is missing. The child name matches in
        // any case, and the child's whole subtree goes with it while the parent stays.
        QVERIFY(!wv::DeleteKey(RegistryRoot::CurrentUser, QStringLiteral("Software\\Missing"), QStringLiteral("Sub")));
        QVERIFY(!wv::DeleteKey(RegistryRoot::CurrentUser, parent, QStringLiteral("Other")));
        QVERIFY(wv::DeleteKey(RegistryRoot::CurrentUser, parent, QStringLiteral("sub")));
        QVERIFY(!wv::KeyExists(RegistryRoot::CurrentUser, parent + QStringLiteral("\\Sub")));
        QVERIFY(!wv::KeyExists(RegistryRoot::CurrentUser, parent + QStringLiteral("\\Sub\\Below")));
        QVERIFY(wv::KeyExists(RegistryRoot::CurrentUser, parent));
        // Keys made after the deleted one are still found, and it can be made again.
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, parent + QStringLiteral("\\LATER"), QStringLiteral("v")),
                 QStringLiteral("2"));
        wv::CreateKey(RegistryRoot::CurrentUser, parent + QStringLiteral("\\Sub"));
        QVERIFY(wv::KeyExists(RegistryRoot::CurrentUser, parent + QStringLiteral("\\sub")));

        // The value name matches in any case; the result is 0 after the delete and 2 after the
        // read of the value that is now missing.
        wv::DeleteSetting(RegistryRoot::CurrentUser, parent, QStringLiteral("KEEP"));
        QCOMPARE(wv::lastRegistryResult(), 0L);
        QVERIFY(wv::ReadSettingText(RegistryRoot::CurrentUser, parent, QStringLiteral("keep")).isEmpty());
        QCOMPARE(wv::lastRegistryResult(), 2L);
    }

    // A file writes every key with its whole path; one a thousand keys deep
    // still reads back (each key is found from its parent, not from the root).
    void deepKeyPathsRoundTrip()
    {
        QStringList segments;
        for (int i = 0; i < 1000; ++i)
            segments.append(QStringLiteral("Key%1").arg(i));
        const QString deepest = segments.join(u'\\');
        wv::SettingsTree tree;
        wv::SettingsValue value;
        value.name = QStringLiteral("v");
        value.text = QStringLiteral("deep");
        QVERIFY(tree.setValue(deepest, value));
        const QByteArray written = tree.serialize(QStringLiteral("test"));
        wv::SettingsTree reread;
        QString error;
        QVERIFY2(wv::SettingsTree::parse(written, reread, error), qPrintable(error));
        // Looked up in upper case, so deep lookups also ignore case.
        const wv::SettingsKeyNode* key = reread.findKey(deepest.toUpper());
        QVERIFY(key);
        QCOMPARE(key->values.size(), size_t(1));
        QCOMPARE(key->values.front().text, QStringLiteral("deep"));
        // segments.mid(0, 500) holds Key0 through Key499, so its only child is Key500.
        QCOMPARE(reread.subKeys(segments.mid(0, 500).join(u'\\')), QStringList{QStringLiteral("Key500")});
        // Serializing the reread tree gives back the same bytes that were parsed.
        QCOMPARE(reread.serialize(QStringLiteral("test")), written);
    }

    void valuesSurviveTheFileRoundTrip()
    {
        wvtest::TempHome home;
        // Holds a quote, a backslash, a tab, CR LF, letters outside ASCII and a control character;
        // each has to survive the trip through the file.
        const QString odd = QStringLiteral("quote \" back \\ tab\t line\r\nend é € \x01");
        wv::WriteSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("odd \"name\""), odd);
        // An empty value name is written as the @ entry.
        wv::WriteSetting(RegistryRoot::CurrentUser, kKey, QString(), QStringLiteral("default"));
        // Another process changes the file: the next read sees it.
        const QString path = wv::settingsFilePath(RegistryRoot::CurrentUser);
        QByteArray bytes = fileBytes(path);
        QVERIFY(bytes.contains("@=\"default\""));
        // The file is changed outside the store, and the read after it has to see the change.
        bytes.replace("@=\"default\"", "@=\"changed elsewhere\"");
        writeBytes(path, bytes);
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, kKey, QString()), QStringLiteral("changed elsewhere"));
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, kKey, QStringLiteral("odd \"name\"")), odd);
    }

    void settingsLiveBelowTheHomeFolder()
    {
        wvtest::TempHome home;
        QCOMPARE(wv::settingsFilePath(RegistryRoot::CurrentUser), home.file(QStringLiteral("settings/user.reg")));
        QCOMPARE(wv::settingsFilePath(RegistryRoot::LocalMachine), home.file(QStringLiteral("settings/machine.reg")));
        wv::WriteSetting(RegistryRoot::LocalMachine, kKey, QStringLiteral("m"), QStringLiteral("machine"));
        QVERIFY(QFileInfo::exists(home.file(QStringLiteral("settings/machine.reg"))));
        // A machine value is not visible through the user root.
        QVERIFY(wv::ReadSettingText(RegistryRoot::CurrentUser, kKey, QStringLiteral("m")).isEmpty());
    }

    void unwritableScopeFailsSilently()
    {
        wvtest::TempHome home;
        // A folder where the machine file should be: neither readable nor writable, even for root.
        QVERIFY(QDir().mkpath(home.file(QStringLiteral("settings/machine.reg"))));
        // A folder at the file's path makes the write fail with result 5.
        QVERIFY(!wv::TryWriteSetting(RegistryRoot::LocalMachine, kKey, QStringLiteral("InstallDir"), QStringLiteral("x")));
        QCOMPARE(wv::lastRegistryResult(), 5L);
        // WriteSetting drops the same failure without telling anyone, and afterwards nothing can
        // be read and no key exists.
        wv::WriteSetting(RegistryRoot::LocalMachine, kKey, QStringLiteral("CurVer"), QStringLiteral("6.0.0"));
        QVERIFY(wv::ReadSettingText(RegistryRoot::LocalMachine, kKey, QStringLiteral("CurVer")).isEmpty());
        QVERIFY(!wv::KeyExists(RegistryRoot::LocalMachine, kKey));
        QVERIFY(wv::TryWriteSetting(RegistryRoot::CurrentUser, kKey, QStringLiteral("v"), QStringLiteral("user works")));
        // Unlike a corrupt file, a file that cannot be opened shows no message, and the user root
        // still works.
        QVERIFY(home.ui().messages().isEmpty());
    }

    void corruptFileIsReportedOnceAndKept()
    {
        wvtest::TempHome home;
        const QString path = wv::settingsFilePath(RegistryRoot::CurrentUser);
        const QByteArray garbage = "[Software\\Brumel]\nthis is not a value\n";
        writeBytes(path, garbage);
        // The parse error makes the read return empty, refuses the write, and makes CreateKey on
        // an unrelated key do nothing.
        QVERIFY(wv::ReadSettingText(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel"), QStringLiteral("x")).isEmpty());
        QVERIFY(!wv::TryWriteSetting(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel"), QStringLiteral("x"), QStringLiteral("y")));
        wv::CreateKey(RegistryRoot::CurrentUser, QStringLiteral("Software\\Other"));
        QVERIFY(!wv::KeyExists(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel")));
        // The three failed calls give a single message, which names the file in native form and
        // the line that failed.
        QCOMPARE(home.ui().messages().size(), 1);
        QVERIFY(home.ui().lastPrompt().contains(QDir::toNativeSeparators(path)));
        QVERIFY(home.ui().lastPrompt().contains(QStringLiteral("line 2")));
        // The bytes are unchanged: the store did not write over the file it could not parse.
        QCOMPARE(fileBytes(path), garbage);

        // Repaired by hand: read again, and writes work.
        writeBytes(path, "[Software\\Brumel]\n\"x\"=\"fixed\"\n");
        QCOMPARE(wv::ReadSettingText(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel"), QStringLiteral("x")), QStringLiteral("fixed"));
        QVERIFY(wv::TryWriteSetting(RegistryRoot::CurrentUser, QStringLiteral("Software\\Brumel"), QStringLiteral("y"), QStringLiteral("z")));
        // Still one message, since the repaired file raised none.
        QCOMPARE(home.ui().messages().size(), 1);
    }

    void corruptFileVariants_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Each row has to fail parsing: a value before any key, an unclosed section or quote, an
        // unknown escape, a dword that is not hex or has nine digits, and bytes that are not
        // UTF-8.
        QTest::newRow("value before key") << QByteArray("\"a\"=\"b\"\n");
        QTest::newRow("unclosed section") << QByteArray("[Software\n");
        QTest::newRow("unclosed quote") << QByteArray("[S]\n\"a\"=\"b\n");
        QTest::newRow("bad escape") << QByteArray("[S]\n\"a\"=\"\\z\"\n");
        QTest::newRow("bad dword") << QByteArray("[S]\n\"a\"=dword:xyz\n");
        QTest::newRow("long dword") << QByteArray("[S]\n\"a\"=dword:123456789\n");
        QTest::newRow("not utf-8") << QByteArray("[S]\n\"a\"=\"\xE9\"\n");
    }

    void corruptFileVariants()
    {
        QFETCH(QByteArray, text);
        wvtest::TempHome home;
        writeBytes(wv::settingsFilePath(RegistryRoot::CurrentUser), text);
        QVERIFY(!wv::KeyExists(RegistryRoot::CurrentUser, QStringLiteral("S")));
        // Every variant leaves result 13 and exactly one message.
        QCOMPARE(wv::lastRegistryResult(), 13L);
        QCOMPARE(home.ui().messages().size(), 1);
    }

    void keyNames()
    {
        // The version key name is the last segment of SettingsKey, and SevKey puts the same name
        // under a different parent.
        QCOMPARE(wv::VersionKeyName(), QStringLiteral("Wordvane_6.00"));
        QCOMPARE(wv::SettingsKey(), QStringLiteral("Software\\Brumel\\Wordvane\\Wordvane_6.00"));
        QCOMPARE(wv::SevKey(), QStringLiteral("Software\\Wordvane\\Wordvane_6.00"));
    }

    void passwordsDefaultToTheBuiltInValues()
    {
        wvtest::TempHome home;
        // With no settings written, both passwords come from the built-in defaults.
        QCOMPARE(wv::synonymDatabasePassword(), QStringLiteral("tulqavendrix"));
        QCOMPARE(wv::projectDatabasePassword(), QStringLiteral("kelmsprit84"));
        wv::writeAppSetting(QStringLiteral("SynonymsPassword"), QStringLiteral("other"));
        QCOMPARE(wv::synonymDatabasePassword(), QStringLiteral("other"));
        // Setting one value and reading the defaults did not write the other default into the
        // file.
        QVERIFY(!fileBytes(wv::settingsFilePath(RegistryRoot::CurrentUser)).contains("kelmsprit84"));
    }

    void appPath_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("expected");
        // AppPath ends the home variable with exactly one slash: a missing slash is added, a
        // doubled one is collapsed and a backslash becomes a slash, while / stays /.
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
        QTest::newRow("trailing slash") << QStringLiteral("/tmp/") << QStringLiteral("/tmp/");
        QTest::newRow("no trailing slash") << QStringLiteral("/tmp") << QStringLiteral("/tmp/");
        QTest::newRow("doubled") << QStringLiteral("/tmp//") << QStringLiteral("/tmp/");
        QTest::newRow("backslash") << QStringLiteral("/tmp\\") << QStringLiteral("/tmp/");
    }

    void appPath()
    {
        QFETCH(QString, home);
        QFETCH(QString, expected);
        wvtest::TempHome temp;
        // The environment variable chooses the folder that AppPath returns.
        qputenv("WORDVANE_HOME", home.toUtf8());
        QCOMPARE(wv::AppPath(), expected);
    }

    void appPathIsCreated()
    {
        wvtest::TempHome home;
        const QString folder = home.file(QStringLiteral("a/b"));
        qputenv("WORDVANE_HOME", folder.toUtf8());
        // AppPath also makes the folder when it is missing.
        QCOMPARE(wv::AppPath(), folder + QLatin1Char('/'));
        QVERIFY(QFileInfo(folder).isDir());
    }

    void languageTable_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("language");
        // spanish and english match in any case and an empty value counts as English; anything
        // else is Unknown, even spanish with a trailing blank, since the value is not trimmed.
        QTest::newRow("SPANISH") << QStringLiteral("SPANISH") << int(wv::SynonymLanguage::Spanish);
        QTest::newRow("spanish") << QStringLiteral("spanish") << int(wv::SynonymLanguage::Spanish);
        QTest::newRow("Spanish") << QStringLiteral("Spanish") << int(wv::SynonymLanguage::Spanish);
        QTest::newRow("English") << QStringLiteral("English") << int(wv::SynonymLanguage::English);
        QTest::newRow("english") << QStringLiteral("english") << int(wv::SynonymLanguage::English);
        QTest::newRow("empty") << QString() << int(wv::SynonymLanguage::English);
        QTest::newRow("French") << QStringLiteral("French") << int(wv::SynonymLanguage::Unknown);
        QTest::newRow("spanish with blank") << QStringLiteral("spanish ") << int(wv::SynonymLanguage::Unknown);
    }

    void languageTable()
    {
        QFETCH(QString, value);
        QFETCH(int, language);
        QCOMPARE(int(wv::languageFromSetting(value)), language);
    }

    void storedLanguageSetsThePath()
    {
        wvtest::TempHome home;
        wv::writeAppSetting(QStringLiteral("Language"), QStringLiteral("spanish"));
        // A known language sets the synonym database path, and currentLanguage returns the stored
        // text as it was written.
        QCOMPARE(wv::applyStoredLanguage(), wv::SynonymLanguage::Spanish);
        QCOMPARE(wv::SynonymDatabasePath(), home.file(QStringLiteral("synonyms-spa.mdb")));
        QCOMPARE(wv::currentLanguage(), QStringLiteral("spanish"));

        wv::writeAppSetting(QStringLiteral("Language"), QStringLiteral("French"));
        // An Unknown language leaves the path from the previous call in place.
        QCOMPARE(wv::applyStoredLanguage(), wv::SynonymLanguage::Unknown);
        QCOMPARE(wv::SynonymDatabasePath(), home.file(QStringLiteral("synonyms-spa.mdb")));
    }

    void spanishMenuWithoutTheSpanishFileKeepsEnglish()
    {
        wvtest::TempHome home;
        wv::writeAppSetting(QStringLiteral("Language"), QStringLiteral("English"));
        // Without the Spanish database the menu stays on English, the setting is not changed, and
        // an Information message asks the user to get the file.
        const wv::LanguageMenuState state = wv::chooseSpanishLanguage();
        QVERIFY(state.english);
        QVERIFY(!state.spanish);
        QCOMPARE(wv::SynonymDatabasePath(), home.file(QStringLiteral("synonyms.mdb")));
        QCOMPARE(wv::readAppSetting(QStringLiteral("Language")), QStringLiteral("English"));
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("Please, contact with us to ask for the data base in Spanish."));
        QCOMPARE(home.ui().messages().last().buttons, wv::Mb::Information);
    }

    void languageMenus()
    {
        wvtest::TempHome home;
        // An empty file is enough for the Spanish choice to succeed.
        QVERIFY(wv::WriteTextFile(home.file(QStringLiteral("synonyms-spa.mdb")), QString()));
        wv::LanguageMenuState state = wv::chooseSpanishLanguage();
        QVERIFY(state.spanish && !state.english);
        QCOMPARE(wv::readAppSetting(QStringLiteral("Language")), QStringLiteral("spanish"));
        QCOMPARE(wv::SynonymDatabasePath(), home.file(QStringLiteral("synonyms-spa.mdb")));

        // Going back to English stores English with a capital E and returns to synonyms.mdb, and
        // neither switch shows a message.
        state = wv::chooseEnglishLanguage();
        QVERIFY(state.english && !state.spanish);
        QCOMPARE(wv::readAppSetting(QStringLiteral("Language")), QStringLiteral("English"));
        QCOMPARE(wv::currentLanguage(), QStringLiteral("English"));
        QCOMPARE(wv::SynonymDatabasePath(), home.file(QStringLiteral("synonyms.mdb")));
        QVERIFY(home.ui().messages().isEmpty());
    }

    void launcherFallsBackToEnglish()
    {
        wvtest::TempHome home;
        QVERIFY(wv::WriteTextFile(home.file(QStringLiteral("synonyms.mdb")), QString()));
        wv::writeAppSetting(QStringLiteral("Language"), QStringLiteral("French"));
        // An unknown language falls back to the English database and rewrites the setting as
        // English.
        QCOMPARE(wv::chooseLauncherDatabase(), home.file(QStringLiteral("synonyms.mdb")));
        QCOMPARE(wv::readAppSetting(QStringLiteral("Language")), QStringLiteral("English"));

        wv::writeAppSetting(QStringLiteral("Language"), QStringLiteral("spanish"));
        // spanish without the Spanish file also falls back and rewrites the setting.
        QCOMPARE(wv::chooseLauncherDatabase(), home.file(QStringLiteral("synonyms.mdb")));
        QCOMPARE(wv::readAppSetting(QStringLiteral("Language")), QStringLiteral("English"));

        QVERIFY(wv::WriteTextFile(home.file(QStringLiteral("synonyms-spa.mdb")), QString()));
        wv::writeAppSetting(QStringLiteral("Language"), QStringLiteral("spanish"));
        // Once the Spanish file exists, the stored spanish choice is used and also becomes the
        // database path.
        QCOMPARE(wv::chooseLauncherDatabase(), home.file(QStringLiteral("synonyms-spa.mdb")));
        QCOMPARE(wv::SynonymDatabasePath(), home.file(QStringLiteral("synonyms-spa.mdb")));
        QVERIFY(home.ui().messages().isEmpty());
    }

    void launcherWithoutDatabase()
    {
        wvtest::TempHome home;
        // With neither database present the result is empty, and one Critical message gives the
        // home folder after a CR LF.
        QVERIFY(wv::chooseLauncherDatabase().isEmpty());
        QCOMPARE(home.ui().messages().size(), 1);
        QCOMPARE(home.ui().lastPrompt(), QStringLiteral("Synonyms database not found in: \r\n") + home.path());
        QCOMPARE(home.ui().messages().last().buttons, wv::Mb::Critical);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
