/*
 * Turns page bytes into plain text. htmlBodyText chooses a character set and parses with libxml2
 * in recovery mode. TextCollector then walks the body, or the whole tree when there is no body,
 * collecting text nodes, skipping invisible elements and breaking lines around block elements.
 * pickedSourceText turns the CR of each CR LF into "<p>" for the generator's box.
 */
#include "contentgen/htmlbodytext.h"

#include "shell/services.h"

#include <QStringDecoder>
#include <QStringList>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <cstring>
#include <limits>

namespace wv {

namespace {

bool named(const xmlNode* node, const char* name)
{
    // The match ignores case, so "BODY" matches "body"; a node without a name never matches.
    return node->name && xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool invisible(const xmlNode* node)
{
    for (const char* name : {"script", "style", "noscript", "template", "head", "title", "iframe", "object", "svg"}) {
        if (named(node, name))
            return true;
    }
    return false;
}

bool block(const xmlNode* node)
{
    for (const char* name : {"p", "div", "br", "h1", "h2", "h3", "h4", "h5", "h6", "li", "ul", "ol", "tr", "table",
                             "blockquote", "pre", "section", "article", "header", "footer", "nav", "aside", "dd", "dt",
                             "dl", "hr", "form", "fieldset", "address", "main", "figure", "figcaption", "caption"}) {
        if (named(node, name))
            return true;
    }
    return false;
}

// Collects the visible text; blanks collapse, blocks end lines.
class TextCollector {
public:
    // Walks node and its following siblings. Elements at depth 256 have their children skipped, so
    // text nested deeper is not collected. A block element breaks the line before and after its
    // content, so "a<p>b</p>c" gives the lines "a", "b" and "c".
    void walk(const xmlNode* node, int depth)
    {
        // Deeply nested markup is flattened rather than followed further.
        for (const xmlNode* n = node; n; n = n->next) {
            // CDATA counts as text, just like ordinary text nodes; comments and other kinds of
            // node add nothing.
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                text(reinterpret_cast<const char*>(n->content));
            } else if (n->type == XML_ELEMENT_NODE && !invisible(n)) {
                const bool isBlock = block(n);
                if (isBlock)
                    lineBreak();
                if (depth < 256)
                    walk(n->children, depth + 1);
                if (isBlock)
                    lineBreak();
            }
        }
    }

    QString result()
    {
        while (!m_lines.isEmpty() && m_lines.last().isEmpty())
            m_lines.removeLast();
        // This flushes the pending line. Empty lines never enter m_lines, so the result has no
        // blank lines, and the lines are joined with CR LF.
        lineBreak();
        QStringList lines;
        for (const QString& l : std::as_const(m_lines)) {
            if (!l.isEmpty())
                lines.append(l);
        }
        return lines.join(QStringLiteral("\r\n"));
    }

private:
    void text(const char* utf8)
    {
        if (!utf8)
            return;
        for (QChar c : QString::fromUtf8(utf8)) {
            if (c.isSpace()) {
                // A space is pending only once the line has text, so leading blanks vanish and "
                // a \n b " gives "a b".
                m_blank = !m_line.isEmpty();
            } else {
                if (m_blank)
                    m_line += u' ';
                m_blank = false;
                m_line += c;
            }
        }
    }

    void lineBreak()
    {
        if (!m_line.isEmpty())
            m_lines.append(m_line);
        m_line.clear();
        m_blank = false;
    }

    QStringList m_lines;
    QString m_line;
    bool m_blank = false;
};

bool declaresCharset(const QByteArray& bytes)
{
    // Only the first 4096 bytes, lowercased, are searched, and "charset" anywhere there counts,
    // even in page text.
    return bytes.left(4096).toLower().contains("charset");
}

bool validUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes); // decodes only when made a string
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

QString htmlBodyText(const QByteArray& bytes)
{
    // Empty input, or input too large for the int that libxml2 takes, yields an empty string.
    if (bytes.isEmpty() || bytes.size() > std::numeric_limits<int>::max())
        return {};
    // Without a declaration the page is decoded as text files are (UTF-8,
    // else Windows-1252) and handed over as UTF-8.
    const char* encoding = nullptr;
    QByteArray page = bytes;
    // With no charset mention, the bytes are made into UTF-8, re-encoded through decodeText when
    // they are not valid UTF-8, and parsed as UTF-8. With a mention, encoding stays null and
    // libxml2 follows the page.
    if (!declaresCharset(bytes)) {
        if (!validUtf8(bytes))
            page = decodeText(bytes).toUtf8();
        encoding = "UTF-8";
    }
    // Re-encoding can make the page larger, so the size is checked again.
    if (page.size() > std::numeric_limits<int>::max())
        return {};
    // Recovery keeps broken markup parseable, errors and warnings are silenced, and NONET blocks
    // network access during parsing.
    const int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    htmlDocPtr doc = htmlReadMemory(page.constData(), int(page.size()), nullptr, encoding, options);
    if (!doc)
        return {};
    const xmlNode* root = xmlDocGetRootElement(doc);
    // The body when there is one, else whatever the document holds.
    const xmlNode* start = root;
    // Only the root's direct children are scanned; when there are several body elements, the last
    // one wins.
    for (const xmlNode* n = root ? root->children : nullptr; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && named(n, "body"))
            start = n;
    }
    TextCollector collector;
    // Without a body the root element itself is walked; without a root nothing is walked, and the
    // result is empty.
    if (start == root && root)
        collector.walk(root, 0);
    else if (start)
        collector.walk(start->children, 0);
    // The collector holds its own strings, so the tree can be freed before result() is called.
    xmlFreeDoc(doc);
    return collector.result();
}

QString pickedSourceText(const QString& bodyText)
{
    QString text = bodyText;
    // Only CR is changed: "a\r\nb" becomes "a<p>\nb".
    text.replace(u'\r', QStringLiteral("<p>"));
    return text;
}

} // namespace wv
