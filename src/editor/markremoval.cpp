/*
 * Rewrites RTF source at the level of whole control words. tokenize splits the bytes into
 * control-word tokens and runs of all other bytes, and each token keeps its exact source bytes.
 * The three edits drop or replace chosen tokens, and join concatenates the raw bytes back.
 * Untouched input comes back byte for byte, because every byte lands in exactly one token's raw.
 * Each public function tokenizes afresh, so they can be called in any order on any source.
 */
#include "editor/markremoval.h"

#include <QList>

namespace wv {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A piece of RTF source: a control word with its parameter and delimiting
// blank, or any other run of bytes kept as it is.
struct Token {
    // The exact source bytes. join writes only these, so changing a token means replacing raw, not
    // name or param.
    QByteArray raw;
    bool word = false;
    QByteArray name;
    QByteArray param;
    bool hasParam = false;
    // Whether one blank after the word served as its delimiter. That blank is part of raw and is
    // not text.
    bool space = false;

    static Token other(const QByteArray& bytes)
    {
        Token t;
        t.raw = bytes;
        return t;
    }
    bool is(const char* n) const { return word && name == n; }
    bool is(const char* n, const char* p) const { return is(n) && hasParam && param == p; }
};

QList<Token> tokenize(const QByteArray& src)
{
    QList<Token> tokens;
    const qsizetype n = src.size();
    qsizetype i = 0;
    // Adjacent non-word bytes merge into one token. A pair rule such as cf followed by b therefore
    // matches only control words that stand directly next to each other.
    auto addOther = [&tokens](const QByteArray& bytes) {
        if (!tokens.isEmpty() && !tokens.last().word)
            tokens.last().raw += bytes;
        else
            tokens.append(Token::other(bytes));
    };
    while (i < n) {
        const char c = src.at(i);
        // A lone backslash at the very end is kept as a plain byte.
        if (c != '\\' || i + 1 >= n) {
            addOther(QByteArray(1, c));
            ++i;
            continue;
        }
        if (!isLetter(src.at(i + 1))) {
            addOther(src.mid(i, 2)); // control symbol or escaped character
            i += 2;
            continue;
        }
        Token t;
        t.word = true;
        qsizetype j = i + 1;
        while (j < n && isLetter(src.at(j)))
            ++j;
        t.name = src.mid(i + 1, j - i - 1);
        const qsizetype paramStart = j;
        // A minus belongs to the parameter only when a digit follows it; otherwise it stays as
        // text.
        if (j < n && src.at(j) == '-' && j + 1 < n && isDigit(src.at(j + 1)))
            ++j;
        while (j < n && isDigit(src.at(j)))
            ++j;
        t.hasParam = j > paramStart;
        t.param = src.mid(paramStart, j - paramStart);
        // Only one blank is the delimiter. A second blank is text and starts the next token.
        if (j < n && src.at(j) == ' ') {
            t.space = true;
            ++j;
        }
        t.raw = src.mid(i, j - i);
        tokens.append(t);
        i = j;
    }
    return tokens;
}

QByteArray join(const QList<Token>& tokens)
{
    QByteArray out;
    for (const Token& t : tokens)
        out += t.raw;
    return out;
}

} // namespace

QByteArray removeBoldMarks(const QByteArray& rtf)
{
    QList<Token> tokens = tokenize(rtf);
    for (Token& t : tokens) {
        // Example: "\b0 spot" gives " spot" and "\b\i x" gives "\i x"; "\blue" is a different word
        // and stays.
        if (t.is("b"))
            t = Token::other(t.space ? QByteArray(" ") : QByteArray());
    }
    return join(tokens);
}

QString collapseDoubleBlanks(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("  "), QStringLiteral(" "));
    return result;
}

QByteArray removeTagMarks(const QByteArray& rtf)
{
    QList<Token> tokens = tokenize(rtf);
    QList<Token> out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        // A delimiting blank after cf1 would end that word, so "\cf1 \b " is no mark and stays. A
        // matched pair goes together with the blank of its b.
        if (i + 1 < tokens.size() && !t.space) {
            const Token& next = tokens.at(i + 1);
            const bool markOn = t.is("cf", "1") && next.is("b") && !next.hasParam && next.space;
            const bool markOff = t.is("cf", "0") && next.is("b", "0") && next.space;
            if (markOn || markOff) {
                ++i;
                continue;
            }
        }
        out.append(t);
    }
    return join(out);
}

QByteArray removeRemainingTagMarks(const QByteArray& rtf)
{
    QList<Token> tokens = tokenize(rtf);
    QList<Token> out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        // Any b counts here, with or without a parameter. If the b had a delimiting blank, a
        // single space takes the pair's place.
        if (i + 1 < tokens.size() && !t.space && t.is("cf", "1") && tokens.at(i + 1).is("b")) {
            if (tokens.at(i + 1).space)
                out.append(Token::other(" "));
            ++i;
            continue;
        }
        out.append(t);
    }
    return join(out);
}

} // namespace wv
