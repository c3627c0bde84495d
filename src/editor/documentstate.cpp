/*
 * Holds the unsaved-changes flag, the document kind and the last opened file name in file-local
 * globals, each behind a getter and setter pair. resetDocumentState puts all three back to their
 * start values.
 */
#include "editor/documentstate.h"

#include <QStringList>

namespace wv {

namespace {
bool g_changed = false;
DocumentKindValue g_kind = DocumentKindValue::Other;
QString g_lastFileName;
} // namespace

bool DocumentChanged()
{
    return g_changed;
}

void setDocumentChanged(bool value)
{
    g_changed = value;
}

DocumentKindValue DocumentKind()
{
    return g_kind;
}

void setDocumentKind(DocumentKindValue kind)
{
    g_kind = kind;
}

QString LastFileName()
{
    return g_lastFileName;
}

void setLastFileName(const QString& name)
{
    g_lastFileName = name;
}

DocumentKindValue documentKindOf(const QString& path)
{
    static const QStringList webEndings = {QStringLiteral(".HTM"), QStringLiteral(".HTML"), QStringLiteral(".PHP"),
                                           QStringLiteral(".ASP"), QStringLiteral(".XML")};
    // Upper-casing the path makes the ending test ignore case, so "index.Html" matches ".HTML".
    // The ending must be at the very end of the path, so "a.html.bak" is Other.
    const QString upper = path.toUpper();
    for (const QString& ending : webEndings) {
        if (upper.endsWith(ending))
            return DocumentKindValue::Web;
    }
    return DocumentKindValue::Other;
}

void resetDocumentState()
{
    g_changed = false;
    g_kind = DocumentKindValue::Other;
    g_lastFileName.clear();
}

} // namespace wv
