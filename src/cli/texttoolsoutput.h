#pragma once
// Where the text tools' commands write their result: standard output or a
// file; a file ending in .rtf gets the source's formats with the edits
// applied the way the editor applies them.

#include "cli/synonymize.h"
#include "editor/documentedit.h"

namespace wv::cli {

// steps: edit lists, each on the text the one before left.
bool writeToolResult(const QString& path, const DocumentText& source, const QList<QList<DocumentEdit>>& steps,
                     const QString& text, QString& error);

} // namespace wv::cli
