#pragma once
// The editor's document files: the window caption that carries the
// document's identity, the file dialog filters and the format the remembered
// filter index chooses, the entity conversion of web documents, and reading
// and writing the files themselves (writing is atomic: a failed save leaves
// the old file whole).

#include "editor/rtfdocument.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace wv {

// Captions -------------------------------------------------------------------

// "Wordvane - [ Document ]".
QString untitledCaption();
// "Wordvane - [ " & path & " ]".
QString captionForPath(const QString& path);
bool isUntitledCaption(const QString& caption);
// The name used in prompts: "Document" for the untitled caption, otherwise
// the text after the last separator, without the closing " ]".
QString documentNameFromCaption(const QString& caption);
// The path Save writes to: the text between "[ " and " ]", trimmed.
QString pathFromCaption(const QString& caption);

// The save prompt: "The text in file ''name'' has been changed.", an empty
// line, "Do you want to save the changes?" (lines joined by CR LF).
QString savePromptText(const QString& documentName);

// Filters and formats ------------------------------------------------------------

// The Open list has a blank before "Formato"; both have the same seven entries.
QString openFilter();
QString saveFilter();

enum class DocumentFormat { None, PlainText, RichText };
// 1 Text, 3 Html, 4 PHP, 5 ASP, 6 XML: plain text; 2 Formato RTF, 7 All Files:
// Rich Text Format; any other index writes nothing.
DocumentFormat formatForFilterIndex(int filterIndex);
// The format a file is written in: that of its name's extension when the
// file dialog lists it (.txt, .htm, .html, .php, .asp, .xml: plain text;
// .rtf: Rich Text Format), otherwise that of the filter index.
DocumentFormat formatForSave(const QString& path, int filterIndex);

// The filter index last chosen in the one file dialog of Open, Save and Save As.
int rememberedFilterIndex();
void setRememberedFilterIndex(int filterIndex);

// Entities ----------------------------------------------------------------------

// á é í ó ú ñ Á É Í Ó Ú Ñ ¿ as their HTML entities, in that order; nothing else.
QString convertEntities(const QString& text);

// Reading and writing ------------------------------------------------------------------

struct LoadedDocument {
    bool rich = false; // the file's content is Rich Text Format
    RichDocument document; // when rich
    QString text; // when plain: the file decoded as UTF-8, else Windows-1252
};

// Files with NUL bytes near the start are programs, pictures or archives, not
// text; UTF-16 text with its byte order mark is text.
bool looksBinary(const QByteArray& bytes);

// Reads a document file. Nothing (and a reason in error) when the file
// cannot be read or does not hold text.
std::optional<LoadedDocument> readDocumentFile(const QString& path, QString* error = nullptr);

// Plain text as the program writes it: UTF-8, lines ending in CR LF.
QByteArray plainTextBytes(const QString& text);

// Replaces the file with the bytes atomically; false (and a reason in error)
// when that failed, the old file then being untouched.
bool writeDocumentFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The messages for a file that could not be read or written.
QString readFailureMessage(const QString& path, const QString& reason);
QString saveFailureMessage(const QString& path, const QString& reason);

} // namespace wv
