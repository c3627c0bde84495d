/*
 * Computes insertions into a document's text without touching the document. The text is cut into
 * word tokens or into sentence or paragraph tokens, the tokens are counted, and at every Nth one a
 * word, a running number or a phrase is queued in an EditBuilder keyed by offset. In web documents
 * VisibleText hides positions inside tags and inside the head, title, style and script elements.
 * runInsertion then turns the queue into up to three edit steps: the insertions, the collapse of
 * double blanks, and the trimming of ". " before CR. Each step is computed on the text the
 * previous one leaves, so the caller must apply them in the same order.
 */
#include "tools/textinsertion.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <vector>

namespace wv {

namespace {

// A half-open range [start, end) into the text.
struct Token {
    int start = 0;
    int end = 0;
};

// Single characters that are never counted as a word.
bool isPunctuationToken(QStringView token)
{
    static const QString punctuation = QStringLiteral(".;,|:\"/\\*?\u017C!$[]{=%+ <>&')(\u00AB\u00BB-\u00B4_");
    // Only a token of exactly one character is tested: a lone "-" between words is skipped, while
    // "--" still counts as a word.
    return token.size() == 1 && punctuation.contains(token.front());
}

bool isWordSeparator(QChar c, bool web)
{
    // Space, CR and LF always separate words; tab separates them only in web text.
    if (c == u' ' || c == u'\r' || c == u'\n')
        return true;
    if (!web)
        return false;
    static const QString cleaned = QStringLiteral("|\"/\\*$[]{=%+<>&)(\u00AB\u00BB-_\t");
    // In web text, NUL and the listed marks also split words, so "a/b" gives two tokens.
    return c.unicode() == 0 || cleaned.contains(c);
}

std::vector<Token> wordTokens(const QString& text, bool web)
{
    std::vector<Token> tokens;
    const int n = int(text.size());
    int i = 0;
    // The loop skips separators, then takes the run of non-separators; trailing separators add no
    // token. For example, "ab  cd" gives [0,2) and [4,6).
    while (i < n) {
        while (i < n && isWordSeparator(text.at(i), web))
            ++i;
        const int start = i;
        while (i < n && !isWordSeparator(text.at(i), web))
            ++i;
        if (i > start)
            tokens.push_back({start, i});
    }
    return tokens;
}

bool isBlank(QStringView piece)
{
    return piece.trimmed().isEmpty();
}

// Where a web page's words are: outside tags and outside the title, head,
// style and script elements. A position is inside a pair when the last
// opening mark before it comes after the last closing mark before it.
class VisibleText {
public:
    explicit VisibleText(const QString& text)
    {
        // "<style" and "<script" have no ">" so that tags with attributes still match. The "<" and
        // ">" pair covers every tag.
        static const std::pair<const char*, const char*> pairs[] = {
            {"<title>", "</title>"}, {"<head>", "</head>"}, {"<style", "</style"}, {"<script", "</script"}, {"<", ">"},
        };
        for (const auto& [open, close] : pairs)
            m_pairs.push_back({positions(text, QLatin1String(open)), positions(text, QLatin1String(close))});
        // This is the first "</html>", found without regard to case, or -1 when there is none.
        m_htmlEnd = int(text.indexOf(QLatin1String("</html>"), 0, Qt::CaseInsensitive));
    }

    bool visibleAt(int position) const
    {
        // For example, at position 10 with "<title>" at 2 and "</title>" at 20, the last open mark
        // is 2 and the last close mark is -1, so the position is hidden.
        for (const auto& [open, close] : m_pairs)
            if (lastBefore(open, position) > lastBefore(close, position))
                return false;
        return true;
    }
    // True only for positions strictly after the start of "</html>".
    bool afterHtmlEnd(int position) const { return m_htmlEnd >= 0 && m_htmlEnd < position; }

private:
    static std::vector<int> positions(const QString& text, QLatin1String mark)
    {
        std::vector<int> at;
        // The search restarts at i + 1, so overlapping marks are found too. The list comes out
        // ascending, which lastBefore's binary search needs.
        for (qsizetype i = text.indexOf(mark, 0, Qt::CaseInsensitive); i >= 0;
             i = text.indexOf(mark, i + 1, Qt::CaseInsensitive))
            at.push_back(int(i));
        return at;
    }
    static int lastBefore(const std::vector<int>& sorted, int position)
    {
        // lower_bound finds the first mark at or after the position, so the mark taken must start
        // strictly before it. -1 stands for none, which loses against any close mark.
        auto it = std::lower_bound(sorted.begin(), sorted.end(), position);
        return it == sorted.begin() ? -1 : *(it - 1);
    }

    std::vector<std::pair<std::vector<int>, std::vector<int>>> m_pairs;
    int m_htmlEnd = -1;
};

// Sentences (cut at "." with the blank after it) or paragraphs (cut at "."
// before a line end); each piece keeps its "." and the last one is taken as
// it stands. In a web page a "." inside a tag or the head ends nothing.
std::vector<Token> sentenceTokens(const QString& text, bool sentences, const VisibleText* web)
{
    std::vector<Token> tokens;
    int first = 0;
    int last = int(text.size());
    // Leading and trailing spaces are left out of every token.
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    int pos = first;
    for (int i = first; i < last; ++i) {
        if (text.at(i) != u'.')
            continue;
        // A paragraph end needs a CR right after the "."; a lone LF does not count.
        const bool paragraphEnd = i + 1 < last && text.at(i + 1) == u'\r';
        if (!sentences && !paragraphEnd)
            continue;
        if (web && !web->visibleAt(i))
            continue;
        // A blank piece yields no token, but the cut still moves past it.
        if (!isBlank(QStringView(text).sliced(pos, i - pos)))
            tokens.push_back({pos, i + 1});
        // For example, with "Hi. Yo." in sentence mode, the first token is [0,3). pos becomes 3
        // and then 4 after the blank, and i = 3 lets the loop resume at 4.
        pos = sentences ? i + 1 : i + 2; // the cut takes the "." and the CR with it
        if (sentences && pos < last && text.at(pos) == u' ')
            ++pos;
        i = pos - 1;
    }
    // The tail after the last cut, with or without its own ".", is one more token.
    if (pos < last && !isBlank(QStringView(text).sliced(pos, last - pos)))
        tokens.push_back({pos, last});
    return tokens;
}

// Edits at the same offset join into one, in the order they were made.
class EditBuilder {
public:
    void insert(int offset, const QString& text)
    {
        // Inserts at the same offset are concatenated in call order. The map keeps edits sorted by
        // offset, so edits() returns them ascending.
        auto& e = at(offset);
        e.text += text;
    }
    void remove(int offset, int length)
    {
        auto& e = at(offset);
        // Of several removals at one offset, the longest wins.
        e.length = std::max(e.length, length);
    }
    QList<DocumentEdit> edits() const
    {
        QList<DocumentEdit> list;
        for (const auto& [offset, e] : m_edits)
            list.append(e);
        return list;
    }
    bool empty() const { return m_edits.empty(); }

private:
    DocumentEdit& at(int offset)
    {
        auto it = m_edits.find(offset);
        if (it == m_edits.end())
            it = m_edits.emplace(offset, DocumentEdit{offset, 0, QString(), std::nullopt}).first;
        return it->second;
    }
    std::map<int, DocumentEdit> m_edits;
};

class EntryPicker {
public:
    EntryPicker(const QStringList& entries, bool random, QRandomGenerator& generator)
        : m_random(random)
        , m_generator(generator)
    {
        // Blank entries are dropped here, so empty() means no usable entry.
        for (const QString& e : entries)
            if (!isBlank(e))
                m_entries << e;
    }
    bool empty() const { return m_entries.isEmpty(); }
    QString next()
    {
        if (m_entries.isEmpty())
            return {};
        // Random order may repeat entries; otherwise entries cycle in file order and wrap around.
        if (m_random)
            return m_entries.at(qsizetype(m_generator.bounded(quint32(m_entries.size()))));
        const QString e = m_entries.at(m_position);
        m_position = (m_position + 1) % m_entries.size();
        return e;
    }

private:
    QStringList m_entries;
    qsizetype m_position = 0;
    bool m_random;
    QRandomGenerator& m_generator;
};

// The running number: "Starting at" until numbering has started.
class Counter {
public:
    Counter(qint64 start, qint64 increment)
        : m_start(start)
        , m_increment(increment == 0 ? 1 : increment)
    {
    }
    QString next()
    {
        // The first call returns the start and each later call adds the increment. For example,
        // start 5 with increment 2 gives 5, 7, 9.
        const qint64 n = m_current == 0 ? m_start : m_current;
        m_current = n + m_increment;
        return QString::number(n);
    }

private:
    qint64 m_start;
    qint64 m_increment;
    qint64 m_current = 0;
};

bool isLineBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// The next character after blanks is a line end (or the text ends).
bool lineEndsAfter(const QString& text, int position)
{
    while (position < text.size() && text.at(position) == u' ')
        ++position;
    // The end of the text also counts as a line end.
    return position >= text.size() || isLineBreak(text.at(position));
}

int lineStartOf(const QString& text, int position)
{
    while (position > 0 && !isLineBreak(text.at(position - 1)))
        --position;
    return position;
}

bool breakBetween(const QString& text, int from, int to)
{
    for (int i = from; i < to; ++i)
        if (isLineBreak(text.at(i)))
            return true;
    return false;
}

// Each group of N words on a line of its own that starts with its number and
// a tab; a line end already in the text also ends a group.
void numberLines(const QString& text, const std::vector<Token>& tokens, const InsertionSettings& s,
                 EditBuilder& edits, int& insertions)
{
    Counter counter(s.startingAt, s.increment);
    int count = 0;
    bool open = false;
    int lastEnd = 0;
    int breakAt = -1; // where the last inserted line end went
    auto openGroup = [&](const Token& t) {
        // A group starts at its line's start, but not before the last inserted break, because text
        // after that break is already on a new line.
        const int start = std::max(lineStartOf(text, t.start), breakAt);
        edits.insert(start, counter.next() + u'\t');
        int blanks = start;
        while (blanks < t.start && text.at(blanks) == u' ')
            ++blanks;
        // The blanks between the line start and the word are removed at the same offset as the
        // number, so the combined edit replaces them and the tab sits right before the word.
        if (blanks > start)
            edits.remove(start, blanks - start);
        ++insertions;
        open = true;
    };
    auto closeGroup = [&](int end) {
        // A break is added unless the line already ends there; at the very end of the text one is
        // always added.
        if (!lineEndsAfter(text, end) || end >= text.size()) {
            edits.insert(end, QStringLiteral("\r\n"));
            breakAt = end;
        }
        open = false;
        count = 0;
    };
    for (const Token& t : tokens) {
        if (isPunctuationToken(QStringView(text).sliced(t.start, t.end - t.start)))
            continue;
        // A line end already in the text between two words closes the open group without inserting
        // a break.
        if (open && breakBetween(text, lastEnd, t.start)) {
            open = false;
            count = 0;
        }
        if (!open)
            openGroup(t);
        lastEnd = t.end;
        // For example, with every = 3, words one to three share a numbered line, and then "\r\n"
        // follows.
        if (++count == s.every)
            closeGroup(t.end);
    }
    if (open)
        closeGroup(lastEnd);
}

// "  " becomes " " (left to right, as one replace-all does), then ". " before
// a CR becomes ".".
QList<DocumentEdit> collapseDoubleBlanks(const QString& text)
{
    QList<DocumentEdit> edits;
    // For example, four blanks in a row give edits at the first and third, leaving two blanks, as
    // a single replace-all would.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == u' ' && text.at(i + 1) == u' ') {
            edits.append({i, 1, QString(), std::nullopt});
            ++i;
        }
    }
    return edits;
}

QList<DocumentEdit> tidyFullStops(const QString& text)
{
    QList<DocumentEdit> edits;
    // Each edit removes the blank of ". \r"; the search resumes past those three characters.
    for (qsizetype i = text.indexOf(QLatin1String(". \r")); i >= 0; i = text.indexOf(QLatin1String(". \r"), i + 3))
        edits.append({int(i) + 1, 1, QString(), std::nullopt});
    return edits;
}

} // namespace

QStringList insertionWords(const QString& fileText)
{
    QStringList words;
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    // Each non-blank line is one entry, trimmed, so "big cat" stays one word.
    for (const QString& line : fileText.split(lineEnd))
        if (!isBlank(line))
            words << line.trimmed();
    return words;
}

QStringList insertionPhrases(const QString& fileText)
{
    QStringList phrases;
    static const QRegularExpression separator(QStringLiteral("\\.(\r\n|\r|\n)"));
    for (QString piece : fileText.split(separator)) {
        // The document counts a line break as CR LF; a lone LF or CR inside a
        // phrase would shift every later edit by one.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        piece = piece.trimmed().replace(lineBreak, QStringLiteral("\r\n"));
        if (piece.isEmpty())
            continue;
        // For example, "Hello" becomes "Hello. ", and "Wait." loses its stop before getting ". ",
        // so every phrase ends in exactly one ". ".
        if (piece.endsWith(u'.'))
            piece.chop(1);
        piece += QStringLiteral(". ");
        piece.replace(QLatin1String(".."), QLatin1String(". "));
        // A piece that was only "." turns into ". " and is dropped.
        if (!isBlank(piece) && piece != QLatin1String(". "))
            phrases << piece;
    }
    return phrases;
}

QString insertionFileTooShortMessage(const QString& path)
{
    return path + QStringLiteral(" is empty or too short to be used.");
}

QString insertionFileWithoutEntriesMessage(const QString& path)
{
    return path + QStringLiteral(" holds no words or phrases to insert (only blank lines).");
}

QString insertedItemsMode(InsertMode mode)
{
    switch (mode) {
    case InsertMode::Words: return QStringLiteral("word");
    case InsertMode::Numbers: return QStringLiteral("number");
    case InsertMode::Phrases: return QStringLiteral("opt_Check");
    }
    return {};
}

InsertionResult runInsertion(const QString& text, const InsertionSettings& s, QRandomGenerator& random)
{
    InsertionResult result;
    result.text = text;
    // A non-positive interval returns the text unchanged with no steps.
    if (s.every <= 0)
        return result;
    std::optional<VisibleText> visible;
    if (s.web)
        visible.emplace(text);
    EditBuilder edits;
    QStringList items;
    EntryPicker picker(s.entries, s.randomized, random);

    // Numbered lines are used only outside web text and when line breaks are wanted; every other
    // number run goes inline through the last branch.
    if (s.mode == InsertMode::Numbers && !s.withoutLineBreak && !s.web) {
        numberLines(text, wordTokens(text, false), s, edits, result.insertions);
    } else if (s.mode == InsertMode::Phrases) {
        if (picker.empty())
            return result;
        int count = 0;
        for (const Token& t : sentenceTokens(text, s.afterSentences, visible ? &*visible : nullptr)) {
            // Tokens that start in hidden text or end after "</html>" are not counted at all.
            if (visible && (!visible->visibleAt(t.start) || visible->afterHtmlEnd(t.end)))
                continue;
            // For example, with every = 2, tokens 2, 4 and 6 each get a phrase.
            if (++count < s.every)
                continue;
            count = 0;
            const QString phrase = picker.next();
            int at = t.end;
            QString inserted = QStringLiteral("\r\n") + phrase;
            // After a sentence, one blank is stepped over, and a line end is added unless the text
            // already breaks there, so the phrase stands on a line of its own.
            if (s.afterSentences) {
                if (at < text.size() && text.at(at) == u' ')
                    ++at;
                if (at < text.size() && !isLineBreak(text.at(at)))
                    inserted += QStringLiteral("\r\n");
            }
            edits.insert(at, inserted);
            items << phrase;
            ++result.insertions;
        }
    } else {
        const bool words = s.mode == InsertMode::Words;
        // A typed word wins over the file; with neither, nothing is inserted.
        if (words && s.word.trimmed().isEmpty() && picker.empty())
            return result;
        Counter counter(s.startingAt, s.increment);
        int count = 0;
        for (const Token& t : wordTokens(text, s.web)) {
            if (isPunctuationToken(QStringView(text).sliced(t.start, t.end - t.start)))
                continue;
            if (visible && !visible->visibleAt(t.start))
                continue;
            if (++count < s.every)
                continue;
            count = 0;
            // Tokens after "</html>" still reset the count but get no insertion.
            if (visible && visible->afterHtmlEnd(t.start))
                continue;
            if (words) {
                const QString word = (s.word.trimmed().isEmpty() ? picker.next() : s.word).trimmed();
                edits.insert(t.end, u' ' + word);
                items << word;
            } else {
                // For example, with before "(", after ")" and start 1, the first insertion is "
                // (1)".
                edits.insert(t.end, u' ' + s.before + counter.next() + s.after);
            }
            ++result.insertions;
        }
    }

    if (!items.isEmpty()) {
        // The list starts with an empty string. Each item then gets blanks on both sides, except
        // the last, which gets only a leading blank: items a and b give "", " a ", " b".
        result.inserted << QString();
        for (qsizetype i = 0; i < items.size(); ++i)
            result.inserted << (i + 1 < items.size() ? u' ' + items.at(i) + u' ' : u' ' + items.at(i));
    }
    if (result.insertions == 0)
        return result;
    const QList<DocumentEdit> inserted = edits.edits();
    // Every later step is computed on the text the previous step produced, so its offsets fit only
    // after that step.
    QString current = applyEdits(text, inserted);
    result.steps << inserted;
    const QList<DocumentEdit> blanks = collapseDoubleBlanks(current);
    if (!blanks.isEmpty()) {
        current = applyEdits(current, blanks);
        result.steps << blanks;
    }
    const QList<DocumentEdit> stops = tidyFullStops(current);
    if (!stops.isEmpty()) {
        current = applyEdits(current, stops);
        result.steps << stops;
    }
    // This is the final text, the one the document reaches once every step is applied.
    result.text = current;
    return result;
}

} // namespace wv
