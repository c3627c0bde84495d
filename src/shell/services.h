#pragma once
// The program's one message box and its small library of text, file and
// folder routines. The routines trap their own failures and return a neutral
// result (false, empty, 0). Paths accept both "\" and "/" as separators.

#include "shell/interaction.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wv {

// Application title used when a message has no title.
inline constexpr const char* ApplicationTitle = "Wordvane";

// Shows a message box through Interaction and returns the pressed button's
// code (Mb::Ok, Mb::Yes, ...; 0 when no box could be shown). The prompt goes
// through DecodeEscapes; a blank title becomes "Wordvane"; buttons 0 means
// OK with the exclamation icon.
int ShowMessage(const QString& prompt, int buttons = 0, const QString& title = QString());
// The same box without escape decoding, for texts taken from outside the
// program (error descriptions, file names) that must be shown as they are.
int ShowPlainMessage(const QString& text, int buttons = 0, const QString& title = QString());

// Replaces, in this order and without regard to case: \n CR LF, \t TAB,
// \r CR, \f LF, \b backspace, \\ one backslash, \' ', \q ", \0 NUL.
QString DecodeEscapes(const QString& text);

// The text without leading and trailing blanks (spaces only, tabs stay).
QString trimBlanks(const QString& text);

// Path with every "\" turned into "/" (and doubled separators folded) for the file system.
QString toFileSystemPath(const QString& path);

// True when the trimmed path names an existing entry that is not a folder.
bool FileExists(const QString& path);
// Blank path: false. True when the folder exists; otherwise, with create set, MakePath.
bool FolderExists(const QString& path, bool create = false);
// Creates the folder and every missing parent; false when creation fails.
bool MakePath(const QString& path);

// The whole file; empty on any error.
QByteArray ReadFileBytes(const QString& path);
// UTF-8 text (a BOM is dropped), or Windows-1252 when the bytes are not valid UTF-8.
QString decodeText(const QByteArray& bytes);
// ReadFileBytes decoded with decodeText.
QString ReadTextFile(const QString& path);
// Windows-1252 text of one byte per character; characters it cannot hold become '?'.
QByteArray encodeWindows1252(const QString& text);
QString decodeWindows1252(const QByteArray& bytes);
// Creates or replaces the file with the text followed by CR LF, as UTF-8.
// Atomic: on failure the old file stays whole. False on error.
bool WriteTextFile(const QString& path, const QString& text);
// Copies; fails when the destination exists. False on error.
bool CopyFileTo(const QString& source, const QString& destination);

// The part after the last separator; without keepExtension only the part
// before the first "." of that name ("a\name.part.txt" -> "name").
QString FileNameOf(const QString& path, bool keepExtension = true);
// AppPath() & "Contents": the editor's default document folder (no trailing separator).
QString ContentsFolder();

// Appends (atStart clear) or prepends (atStart set) the affix unless the text
// already ends / starts with it; comparison ignores case.
QString EnsureAffix(const QString& text, const QString& affix, bool atStart = false);
// When the text ends (atStart clear) or starts (atStart set) with the affix,
// removes one character at that end.
QString DropAffix(const QString& text, const QString& affix, bool atStart = false);
// Number of pieces of the text split at single blanks, minus one (-1 for an empty text).
int CountSeparatedWords(const QString& text);
// Removes up to count occurrences (-1: all) of what, ignoring case; a numeric
// what ("13") stands for the character with that code.
QString RemoveAll(const QString& text, const QString& what, int count = -1);
// A blank before "(" and "<" and after ")" and ">", double quotes removed, trimmed.
QString SpaceMarkup(const QString& text);

// Shows a file dialog through Interaction. An empty initialDir becomes
// AppPath(). False only when the user cancelled; the choice (file name, all
// names of a multiple selection, filter index) comes back in result.
bool ShowCommonDialog(FileDialogRequest request, FileDialogResult& result);
// The folder picker: the chosen folder, or empty when cancelled.
QString BrowseForFolder(const QString& title, const QString& startDir = QString());

} // namespace wv
