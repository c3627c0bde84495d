#pragma once
// The editor's document state, shared with the engine, the step-by-step
// dialog and the analyzer: unsaved changes, the kind of document and the last
// file name chosen in the Open dialog.

#include <QString>

namespace wv {

enum class DocumentKindValue { Other, Web };

// The document has changes that were not saved (the analyzer uses the same
// flag for its own document).
bool DocumentChanged();
void setDocumentChanged(bool value);

// Web (source of a web page) or other; other until a file is opened.
DocumentKindValue DocumentKind();
void setDocumentKind(DocumentKindValue kind);

// The name part of the last file chosen in the Open dialog; empty at start.
QString LastFileName();
void setLastFileName(const QString& name);

// Web for names ending in ".htm", ".html", ".php", ".asp" or ".xml" (any case).
DocumentKindValue documentKindOf(const QString& path);

// Back to the state at program start (tests, a new editor).
void resetDocumentState();

} // namespace wv
