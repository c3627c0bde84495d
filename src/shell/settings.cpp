/*
 * Keeps settings in two SettingsFile stores, one for the current user and one for the machine,
 * addressed by backslash-separated key paths. Each read refreshes the store first and each write
 * hands update a lambda that edits the SettingsTree and returns whether the edit worked. The
 * result code of the latest read or write is kept for lastRegistryResult. On top of this the file
 * builds key names from the version numbers, resolves the application folder and the database
 * paths, and tracks the chosen synonym language in g_language and g_synonymDatabasePath, which the
 * language choosers keep in step with the stored setting.
 */
#include "shell/settings.h"

#include "shell/services.h"
#include "shell/settingsfile.h"
#include "version.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace wv {

namespace {

// Each registry routine stores its code through remember, so lastRegistryResult reflects only the
// most recent call.
long g_lastResult = 0;
QString g_synonymDatabasePath;
QString g_language;

// Function-local statics are built on first use, so each root shares one SettingsFile for the
// whole process; any root other than CurrentUser selects the machine store.
SettingsFile& store(RegistryRoot root)
{
    static SettingsFile user(RegistryRoot::CurrentUser);
    static SettingsFile machine(RegistryRoot::LocalMachine);
    return root == RegistryRoot::CurrentUser ? user : machine;
}

// Returning the code lets a call be recorded inline, as in remember(code) ==
// SettingsFile::Success.
long remember(long code)
{
    g_lastResult = code;
    return code;
}

} // namespace

QString settingsFilePath(RegistryRoot root)
{
    // The same WORDVANE_HOME variable that AppPath uses: set to /opt/wv, the user file is
    // /opt/wv/settings/user.reg.
    const QString home = qEnvironmentVariable("WORDVANE_HOME");
    const bool user = root == RegistryRoot::CurrentUser;
    const QString name = user ? QStringLiteral("user.reg") : QStringLiteral("machine.reg");
    if (!home.isEmpty())
        return toFileSystemPath(home + QStringLiteral("/settings/") + name);
    if (user)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + QStringLiteral("/wordvane/") + name;
    return QStringLiteral("/etc/xdg/wordvane/") + name;
}

bool KeyExists(RegistryRoot root, const QString& path)
{
    SettingsFile& file = store(root);
    const long code = file.refresh();
    // The comma expression records the refresh failure code and then returns false.
    if (code != SettingsFile::Success)
        return remember(code), false;
    const bool found = file.findKey(path) != nullptr;
    // A missing key is recorded as NotFound, not as a failure of the store.
    remember(found ? SettingsFile::Success : SettingsFile::NotFound);
    return found;
}

void CreateKey(RegistryRoot root, const QString& path)
{
    // The lambda reports whether createKey produced a key; the resulting code is recorded but not
    // returned.
    remember(store(root).update([&](SettingsTree& tree) { return tree.createKey(path) != nullptr; }));
}

QVariant ReadSetting(RegistryRoot root, const QString& path, const QString& valueName)
{
    SettingsFile& file = store(root);
    long code = file.refresh();
    // Failure yields an empty string rather than an invalid QVariant, so toString gives "" for
    // every missing value.
    if (code != SettingsFile::Success)
        return remember(code), QVariant(QString());
    const SettingsValue* value = file.findValue(path, valueName);
    remember(value ? SettingsFile::Success : SettingsFile::NotFound);
    if (!value)
        return QString();
    switch (value->type) {
    case SettingsValue::Type::String: {
        const qsizetype nul = value->text.indexOf(QChar(0));
        // Text is cut at its first NUL: "abc", NUL, "def" reads as "abc".
        return nul < 0 ? value->text : value->text.left(nul);
    }
    case SettingsValue::Type::Number:
        // The stored unsigned number is read back as signed 32-bit: 0xFFFFFFFF gives -1.
        return static_cast<int>(static_cast<qint32>(value->number));
    case SettingsValue::Type::Binary:
        break;
    }
    return QString();
}

QString ReadSettingText(RegistryRoot root, const QString& path, const QString& valueName)
{
    return ReadSetting(root, path, valueName).toString();
}

bool TryWriteSetting(RegistryRoot root, const QString& path, const QString& valueName, const QString& value)
{
    SettingsValue stored;
    stored.name = valueName;
    stored.type = SettingsValue::Type::String;
    // Surrounding spaces are dropped before storing: " x " is stored as "x".
    stored.text = trimBlanks(value);
    const long code = store(root).update([&](SettingsTree& tree) { return tree.setValue(path, stored); });
    return remember(code) == SettingsFile::Success;
}

void WriteSetting(RegistryRoot root, const QString& path, const QString& valueName, const QString& value)
{
    TryWriteSetting(root, path, valueName, value);
}

bool TryWriteNumberSetting(RegistryRoot root, const QString& path, const QString& valueName, qint32 value)
{
    SettingsValue stored;
    stored.name = valueName;
    stored.type = SettingsValue::Type::Number;
    // -1 is stored as 0xFFFFFFFF, which ReadSetting turns back into -1.
    stored.number = static_cast<quint32>(value);
    const long code = store(root).update([&](SettingsTree& tree) { return tree.setValue(path, stored); });
    return remember(code) == SettingsFile::Success;
}

void WriteNumberSetting(RegistryRoot root, const QString& path, const QString& valueName, qint32 value)
{
    TryWriteNumberSetting(root, path, valueName, value);
}

void DeleteSetting(RegistryRoot root, const QString& path, const QString& valueName)
{
    remember(store(root).update([&](SettingsTree& tree) { return tree.removeValue(path, valueName); }));
}

bool DeleteKey(RegistryRoot root, const QString& parentPath, const QString& subKeyName)
{
    const long code = store(root).update([&](SettingsTree& tree) {
        // A missing parent or a blank subkey name makes the lambda return false, so an empty name
        // can never address the parent key itself.
        if (!tree.findKey(parentPath) || subKeyName.trimmed().isEmpty())
            return false;
        // Parent "A\B" and subkey "C" remove "A\B\C".
        return tree.removeKey(parentPath + QLatin1Char('\\') + subKeyName);
    });
    return remember(code) == SettingsFile::Success;
}

QStringList SubKeyList(RegistryRoot root, const QString& path, bool firstStart)
{
    SettingsFile& file = store(root);
    QStringList names;
    const long code = file.refresh();
    if (code == SettingsFile::Success) {
        // The names are taken even when the key itself is missing, while the recorded code still
        // distinguishes NotFound.
        names = file.tree().subKeys(path);
        remember(file.findKey(path) ? SettingsFile::Success : SettingsFile::NotFound);
    } else {
        remember(code);
    }
    // Only on a first start: no subkeys brings up the informational message, and more than one
    // names the last listed entry as the one used.
    if (firstStart && names.isEmpty()) {
        ShowMessage(QStringLiteral("Some features of Wordvane are secondary to a content-generation\r\n"
                                   "program called Portalis. If you want to use them, confirm\r\n"
                                   "the location of that product in your computer.\r\n"
                                   "Otherwise, please disregard this message.\r\n\r\n"
                                   "Without Portalis, exports can go to a project database of\r\n"
                                   "your own: choose \"Project Database...\" in the Welcome window,\r\n"
                                   "or run \"wordvane-cli project init FILE\" and then\r\n"
                                   "\"wordvane-cli project register FILE\"."),
                    Mb::Information);
    } else if (firstStart && names.size() > 1) {
        // The plain variant shows the subkey name exactly as stored, without escape decoding.
        ShowPlainMessage(QStringLiteral("More than one Portalis Installation have \r\n"
                                        "been detected. Wordvane will choose the\r\n"
                                        "latest version: ")
                             + names.last() + QStringLiteral("\r\nfor contents generation path."),
                         Mb::Information);
    }
    return names;
}

long lastRegistryResult()
{
    return g_lastResult;
}

// Key names ---------------------------------------------------------------------

QString VersionKeyName()
{
    // Minor and revision are joined with no separator: major 2, minor 1, revision 3 give a name
    // ending in "_2.13".
    return QStringLiteral("Wordvane_%1.%2%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

QString ProductKey()
{
    // The trailing backslash is the separator SettingsKey relies on before the version name.
    return QStringLiteral("Software\\Brumel\\Wordvane\\");
}

QString SettingsKey()
{
    return ProductKey() + VersionKeyName();
}

QString SevKey()
{
    // A separate root, not under ProductKey, with the same version name.
    return QStringLiteral("Software\\Wordvane\\") + VersionKeyName();
}

QString SiteBuilderKey()
{
    return QStringLiteral("Software\\Brumel\\Portalis");
}

QString readAppSetting(const QString& valueName)
{
    // Application settings always live in the current-user store under the versioned key.
    return ReadSettingText(RegistryRoot::CurrentUser, SettingsKey(), valueName);
}

void writeAppSetting(const QString& valueName, const QString& value)
{
    WriteSetting(RegistryRoot::CurrentUser, SettingsKey(), valueName, value);
}

// Paths -------------------------------------------------------------------------

QString AppPath()
{
    // Every call may create the folder; a failed mkpath is ignored and the path, with its trailing
    // '/', is still returned.
    QString folder = qEnvironmentVariable("WORDVANE_HOME");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/wordvane");
    folder = toFileSystemPath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

QString EnglishDatabasePath()
{
    return AppPath() + QStringLiteral("synonyms.mdb");
}

QString SpanishDatabasePath()
{
    return AppPath() + QStringLiteral("synonyms-spa.mdb");
}

QString SynonymDatabasePath()
{
    // With no path chosen yet the English database is used.
    return g_synonymDatabasePath.isEmpty() ? EnglishDatabasePath() : g_synonymDatabasePath;
}

void setSynonymDatabasePath(const QString& path)
{
    g_synonymDatabasePath = path;
}

// Language ------------------------------------------------------------------------

SynonymLanguage languageFromSetting(const QString& languageValue)
{
    // Case is ignored; an empty value, as a missing setting reads, counts as English, and any
    // other text is Unknown.
    const QString upper = languageValue.toUpper();
    if (upper == QLatin1String("SPANISH"))
        return SynonymLanguage::Spanish;
    if (upper.isEmpty() || upper == QLatin1String("ENGLISH"))
        return SynonymLanguage::English;
    return SynonymLanguage::Unknown;
}

QString databasePathFor(SynonymLanguage language)
{
    switch (language) {
    case SynonymLanguage::English: return EnglishDatabasePath();
    case SynonymLanguage::Spanish: return SpanishDatabasePath();
    case SynonymLanguage::Unknown: break;
    }
    // Unknown gives an empty path, which chooseLauncherDatabase tests before looking for the file.
    return QString();
}

SynonymLanguage languageOfDatabase(const QString& path)
{
    // Absolute paths are compared as strings, without resolving symbolic links, against both
    // built-in database paths.
    const QString file = QFileInfo(path).absoluteFilePath();
    for (const SynonymLanguage language : {SynonymLanguage::English, SynonymLanguage::Spanish}) {
        if (file == QFileInfo(databasePathFor(language)).absoluteFilePath())
            return language;
    }
    // A file opened from elsewhere holds the language the user works in.
    const QString setting = g_language.isEmpty() ? readAppSetting(QString::fromLatin1(LanguageValueName)) : g_language;
    const SynonymLanguage stored = languageFromSetting(setting);
    // An unrecognised setting falls back to English, so this never returns Unknown.
    return stored == SynonymLanguage::Unknown ? SynonymLanguage::English : stored;
}

QString currentLanguage()
{
    // Empty until applyStoredLanguage or one of the choosers has read the setting.
    return g_language;
}

SynonymLanguage applyStoredLanguage()
{
    g_language = readAppSetting(QString::fromLatin1(LanguageValueName));
    const SynonymLanguage language = languageFromSetting(g_language);
    // An Unknown language leaves the current database path as it is.
    if (language != SynonymLanguage::Unknown)
        setSynonymDatabasePath(databasePathFor(language));
    return language;
}

LanguageMenuState chooseEnglishLanguage()
{
    writeAppSetting(QString::fromLatin1(LanguageValueName), QStringLiteral("English"));
    // The value is read back after writing, so g_language holds what the store returns, not the
    // literal written.
    g_language = readAppSetting(QString::fromLatin1(LanguageValueName));
    setSynonymDatabasePath(EnglishDatabasePath());
    return {true, false, QStringLiteral("English")};
}

LanguageMenuState chooseSpanishLanguage()
{
    // Spanish is chosen only when its database file exists; otherwise the setting stays as it was,
    // the English database is selected and the returned state checks English.
    if (FileExists(SpanishDatabasePath())) {
        writeAppSetting(QString::fromLatin1(LanguageValueName), QStringLiteral("spanish"));
        g_language = readAppSetting(QString::fromLatin1(LanguageValueName));
        setSynonymDatabasePath(SpanishDatabasePath());
        return {false, true, QStringLiteral("spanish")};
    }
    ShowMessage(QStringLiteral("Please, contact with us to ask for the data base in Spanish."), Mb::Information);
    setSynonymDatabasePath(EnglishDatabasePath());
    return {true, false, QStringLiteral("spanish")};
}

QString chooseLauncherDatabase()
{
    g_language = readAppSetting(QString::fromLatin1(LanguageValueName));
    const QString chosen = databasePathFor(languageFromSetting(g_language));
    // The stored language's database is used when its file exists. Otherwise the English path is
    // selected even before its file is checked, and the setting is rewritten to English only when
    // that file exists.
    if (!chosen.isEmpty() && FileExists(chosen)) {
        setSynonymDatabasePath(chosen);
        return chosen;
    }
    const QString english = EnglishDatabasePath();
    setSynonymDatabasePath(english);
    if (FileExists(english)) {
        writeAppSetting(QString::fromLatin1(LanguageValueName), QStringLiteral("English"));
        g_language = readAppSetting(QString::fromLatin1(LanguageValueName));
        return english;
    }
    // With neither database present the caller gets an empty path after the critical message.
    ShowPlainMessage(QStringLiteral("Synonyms database not found in: \r\n") + AppPath(), Mb::Critical);
    return QString();
}

QString synonymDatabasePassword()
{
    const QString stored = readAppSetting(QString::fromLatin1(SynonymsPasswordValueName));
    // An empty stored value falls back to a fixed built-in default; projectDatabasePassword
    // follows the same rule.
    return stored.isEmpty() ? QStringLiteral("tulqavendrix") : stored;
}

QString projectDatabasePassword()
{
    const QString stored = readAppSetting(QString::fromLatin1(ProjectPasswordValueName));
    return stored.isEmpty() ? QStringLiteral("kelmsprit84") : stored;
}

} // namespace wv
