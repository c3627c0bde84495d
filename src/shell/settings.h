#pragma once
// The settings store that stands in for the Windows registry: the same key
// paths and value names, a user scope and a machine scope, each kept in one
// text file. Key paths use backslashes and compare without regard to case.
//
// User scope:    $WORDVANE_HOME/settings/user.reg, else ~/.config/wordvane/user.reg
// Machine scope: $WORDVANE_HOME/settings/machine.reg, else /etc/xdg/wordvane/machine.reg
//
// Like the registry calls they replace, none of these raise errors: a missing
// key or value reads as the empty string and failed writes are ignored (the
// Try... variants say whether the write was stored).

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

namespace wv {

enum class RegistryRoot { CurrentUser, LocalMachine };

bool KeyExists(RegistryRoot root, const QString& path);
// Creates the key and missing parents; an existing key is left unchanged.
void CreateKey(RegistryRoot root, const QString& path);
// String value: its text up to the first NUL. 32-bit number value: the number
// as int. Missing key, missing value or any other type: an empty QString.
QVariant ReadSetting(RegistryRoot root, const QString& path, const QString& valueName);
// ReadSetting as text (a number becomes its decimal text).
QString ReadSettingText(RegistryRoot root, const QString& path, const QString& valueName);
// Stores the value trimmed of leading and trailing blanks; creates the key.
void WriteSetting(RegistryRoot root, const QString& path, const QString& valueName, const QString& value);
bool TryWriteSetting(RegistryRoot root, const QString& path, const QString& valueName, const QString& value);
void WriteNumberSetting(RegistryRoot root, const QString& path, const QString& valueName, qint32 value);
bool TryWriteNumberSetting(RegistryRoot root, const QString& path, const QString& valueName, qint32 value);
// Deletes the value when the key exists.
void DeleteSetting(RegistryRoot root, const QString& path, const QString& valueName);
// Deletes the sub-key (with everything below it) when the parent exists; true on success.
bool DeleteKey(RegistryRoot root, const QString& parentPath, const QString& subKeyName);
// Names of the direct sub-keys in enumeration order (the order of creation).
// With firstStart set, shows the site-builder messages of the first start
// (none found / more than one found).
QStringList SubKeyList(RegistryRoot root, const QString& path, bool firstStart = false);
// Result code of the last settings call: 0 success, 2 not found, 5 access denied, 13 unreadable file.
long lastRegistryResult();

// The settings file of a scope (for messages and tests).
QString settingsFilePath(RegistryRoot root);

// Key names -------------------------------------------------------------------

// "Wordvane_" & major & "." & minor & revision, e.g. "Wordvane_6.00".
QString VersionKeyName();
// "Software\Brumel\Wordvane\", the product key (both scopes).
QString ProductKey();
// ProductKey() & VersionKeyName(): the per-version settings key (user scope).
QString SettingsKey();
// "Software\Wordvane\" & VersionKeyName(): holds the "SEV" marker (user scope).
QString SevKey();
// "Software\Brumel\Portalis": the site builder's installations (machine scope, read only).
QString SiteBuilderKey();

// Value names under SettingsKey().
inline constexpr const char* LanguageValueName = "Language";
inline constexpr const char* SynonymsPasswordValueName = "SynonymsPassword";
inline constexpr const char* ProjectPasswordValueName = "ProjectPassword";

// Reads / writes a value under SettingsKey() in the user scope.
QString readAppSetting(const QString& valueName);
void writeAppSetting(const QString& valueName, const QString& value);

// Paths -------------------------------------------------------------------------

// The application folder: $WORDVANE_HOME, else the per-user data folder
// (~/.local/share/wordvane). Always ends with one "/"; created when missing.
QString AppPath();
// "synonyms.mdb" / "synonyms-spa.mdb" below AppPath().
QString EnglishDatabasePath();
QString SpanishDatabasePath();

// Process-wide path of the synonym database file in use.
QString SynonymDatabasePath();
void setSynonymDatabasePath(const QString& path);

// Language ------------------------------------------------------------------------

enum class SynonymLanguage { English, Spanish, Unknown };

// The language table: "SPANISH" (upper-cased comparison) is Spanish,
// "ENGLISH" or an empty value English, anything else Unknown (no change).
SynonymLanguage languageFromSetting(const QString& languageValue);
// The database file of a language; empty for Unknown.
QString databasePathFor(SynonymLanguage language);
// The language a synonym database file is used for: that of the language's
// own file (databasePathFor), otherwise the stored language setting; never
// Unknown (English then).
SynonymLanguage languageOfDatabase(const QString& path);

// Process-wide copy of the stored "Language" value, as last read back.
QString currentLanguage();
// Reads "Language", keeps it as currentLanguage() and, unless the value is
// unknown, sets SynonymDatabasePath(). Returns the language read, so a
// window can set its "English" / "Spanish" check marks.
SynonymLanguage applyStoredLanguage();

// Check marks of the "English" / "Spanish" menu items after a choice.
struct LanguageMenuState {
    bool english = true;
    bool spanish = false;
    // Text for the editor's hidden language box: "English", or "spanish" once
    // Spanish was chosen (also when it fell back to English for want of the file).
    QString languageBoxText;
};

// The language menus of the editor and the content generator.
LanguageMenuState chooseEnglishLanguage();
// Falls back to English with "Please, contact with us to ask for the data
// base in Spanish." when "synonyms-spa.mdb" is missing (stored value kept).
LanguageMenuState chooseSpanishLanguage();

// Launcher load: the database file to open by the stored language, falling
// back to the English file (and rewriting "Language" = "English"). Empty when
// no database exists; the critical "Synonyms database not found" box has then
// been shown. Sets SynonymDatabasePath().
QString chooseLauncherDatabase();

// Passwords of the two databases; the built-in values are the defaults.
// Never log or show them.
QString synonymDatabasePassword();
QString projectDatabasePassword();

} // namespace wv
