/*
 * Reads MyThes data: the first raw line picks how the remaining bytes are decoded, the decoded
 * text is split into line views, and each "word|count" head line must be followed by exactly count
 * meaning lines. Each meaning line gives a part of speech and its terms. A term's trailing markers
 * either set how close it stands (the most distant relation found wins) or drop it. The line views
 * point into the decoded text, which lives until readMythes returns, while the entries hold their
 * own strings. A bad encoding or layout throws ThesaurusError naming the source and a 1-based line
 * number.
 */
#include "synonyms/thesaurus/mythesreader.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace wv {

namespace {

// ISO 8859-15 differs from Latin-1 in eight places (the euro sign among them).
QString decodeLatin9(const QByteArray& data)
{
    // Latin-1 maps each byte to the code point of the same value. The loop then replaces only the
    // eight listed code points, each at most once, because of the break.
    QString text = QString::fromLatin1(data);
    static const std::pair<char16_t, char16_t> changed[] = {
        {0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
        {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178},
    };
    for (QChar& c : text) {
        for (const auto& [latin1, latin9] : changed) {
            if (c.unicode() == latin1) {
                c = QChar(latin9);
                break;
            }
        }
    }
    return text;
}

QString decode(const QByteArray& data, const QString& encodingLine, const QString& sourceName)
{
    // The name is normalized only for comparison, so " utf-8 " and "UTF_8" both become "UTF8".
    // QStringDecoder below gets the trimmed name as written.
    const QString name = encodingLine.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    if (name == QLatin1String("UTF8"))
        return QString::fromUtf8(data);
    if (name == QLatin1String("ISO88591") || name == QLatin1String("LATIN1"))
        return QString::fromLatin1(data);
    if (name == QLatin1String("ISO885915") || name == QLatin1String("LATIN9"))
        return decodeLatin9(data);
    // Other encodings work when this Qt build can decode them.
    QStringDecoder decoder(encodingLine.trimmed().toLatin1().constData());
    if (!decoder.isValid()) {
        throw ThesaurusError(QStringLiteral("%1: unsupported encoding \"%2\".")
                                 .arg(sourceName, encodingLine.trimmed()));
    }
    return decoder.decode(data);
}

QString lineError(const QString& sourceName, qsizetype lineIndex, const QString& what)
{
    return QStringLiteral("%1, line %2: %3").arg(sourceName).arg(lineIndex + 1).arg(what);
}

// "word (marker)" -> text and marker; a term with an inner "(" and no
// separate marker ("percatar(se)") gives no text, so it is dropped.
std::optional<ThesaurusTerm> parseTerm(QStringView text, bool figurativeMeaning)
{
    // Markers are peeled from the right one at a time, so "x (similar term) (related term)" ends
    // as Related. For example, "abandon (related term)" has " (" at 7, the marker "related term",
    // relation Related and text "abandon". Any bracket left after peeling rejects the term.
    text = text.trimmed();
    ThesaurusTerm term;
    if (figurativeMeaning)
        term.relation = ThesaurusRelation::Similar;
    while (text.endsWith(u')')) {
        const qsizetype open = text.lastIndexOf(u" (");
        if (open < 0)
            return std::nullopt;
        // The slice starts past " (" and its length, size - open - 3, leaves out the closing ")".
        const TermMarker marker = classifyTermMarker(text.sliced(open + 2, text.size() - open - 3));
        if (marker.kind == TermMarkerKind::Drop)
            return std::nullopt;
        term.relation = std::max(term.relation, marker.relation);
        text = text.first(open).trimmed();
    }
    if (text.isEmpty() || text.contains(u'(') || text.contains(u')'))
        return std::nullopt;
    term.text = simplifiedText(text);
    return term;
}

ThesaurusMeaning parseMeaning(QStringView line)
{
    // Field 0 is the part of speech and the rest are terms. Callers pass only lines that contain
    // '|', so there are at least two fields.
    const QList<QStringView> fields = line.split(u'|');
    ThesaurusMeaning meaning;
    QStringView pos = fields.first().trimmed();
    if (pos.startsWith(u'(') && pos.endsWith(u')'))
        pos = pos.sliced(1, pos.size() - 2).trimmed();
    // "(-)" also reduces to "-" once its brackets are stripped, giving an empty part of speech.
    if (pos != u"-")
        meaning.partOfSpeech = pos.toString();
    // A whole meaning marked figurative ("(fig.)", "(m. fig.)") is not fully equivalent.
    const bool figurative = pos.contains(u"fig.");
    meaning.terms.reserve(size_t(fields.size() - 1));
    for (qsizetype i = 1; i < fields.size(); ++i) {
        if (auto term = parseTerm(fields.at(i), figurative))
            meaning.terms.push_back(std::move(*term));
    }
    return meaning;
}

// Meaning lines begin with the part of speech in brackets or "-".
bool isMeaningLine(QStringView line)
{
    return (line.startsWith(u'(') || line.startsWith(u'-')) && line.contains(u'|');
}

// The lines of text without their line ends; views into text.
std::vector<QStringView> splitLines(const QString& text)
{
    std::vector<QStringView> lines;
    const QStringView all(text);
    qsizetype start = 0;
    // The test is "<=" rather than "<", so text ending in '\n' yields a final empty view and empty
    // text yields one empty view. readMythes skips these as blank lines.
    while (start <= all.size()) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0)
            end = all.size();
        QStringView line = all.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

QString simplifiedText(QStringView text)
{
    text = text.trimmed();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only a white-space character other than a blank, or two white spaces in a row, needs
        // simplified(). "big cat" is copied once as it is, while "big\tcat" or "big  cat" goes
        // through simplified().
        if (text[i].isSpace() && (text[i] != u' ' || (i + 1 < text.size() && text[i + 1].isSpace())))
            return text.toString().simplified();
    }
    return text.toString();
}

TermMarker classifyTermMarker(QStringView marker)
{
    marker = marker.trimmed();
    // The comparisons ignore letter case, so "Similar Term" also matches.
    const auto is = [marker](const char16_t* known) { return marker.compare(known, Qt::CaseInsensitive) == 0; };
    if (is(u"similar term") || is(u"fig.") || is(u"loc.") || is(u"NoRAE") || is(u"p. us."))
        return {TermMarkerKind::Keep, ThesaurusRelation::Similar};
    if (is(u"related term") || is(u"generic term") || is(u"hypernym") || is(u"broader term")
        || is(u"specific term") || is(u"hyponym")) {
        return {TermMarkerKind::Keep, ThesaurusRelation::Related};
    }
    // Antonyms ("antonym", "antónimo", also with a damaged accent), vulgar
    // usage and clarifications that only make sense next to the term.
    return {TermMarkerKind::Drop, ThesaurusRelation::Synonym};
}

std::vector<ThesaurusEntry> readMythes(const QByteArray& data, const QString& sourceName)
{
    const QString name = sourceName.isEmpty() ? QStringLiteral("thesaurus") : sourceName;
    // The encoding line is cut from the raw bytes before anything is decoded. Input with no '\n'
    // at all has an encoding and no entries, since an empty array is decoded.
    const qsizetype firstBreak = data.indexOf('\n');
    const QByteArray firstLine = data.left(firstBreak < 0 ? data.size() : firstBreak);
    if (firstLine.trimmed().isEmpty())
        throw ThesaurusError(lineError(name, 0, QStringLiteral("the encoding is missing.")));
    // The encoding line's "\r", if any, is removed by the trimming inside decode.
    const QString text = decode(firstBreak < 0 ? QByteArray() : data.mid(firstBreak + 1),
                                QString::fromLatin1(firstLine), name);

    const std::vector<QStringView> lines = splitLines(text);
    std::vector<ThesaurusEntry> entries;
    size_t i = 0;
    while (i < lines.size()) {
        const QStringView headLine = lines[i];
        if (headLine.trimmed().isEmpty()) {
            ++i;
            continue;
        }
        // For example, "car|2" gives bar 3, count 2 and head "car". Because the test is bar > 0, a
        // line with no '|' or with nothing before it, such as "|2", is an error.
        const qsizetype bar = headLine.lastIndexOf(u'|');
        bool ok = false;
        const int count = bar > 0 ? headLine.sliced(bar + 1).trimmed().toInt(&ok) : 0;
        // The i + 1 is there because lines excludes the encoding line: lines[0] is the second line
        // of the file.
        if (!ok || count < 0)
            throw ThesaurusError(lineError(name, qsizetype(i) + 1, QStringLiteral("expected \"word|count\".")));
        ThesaurusEntry entry;
        entry.head = simplifiedText(headLine.first(bar));
        // The count comes from the file: never reserve more than the lines left.
        entry.meanings.reserve(std::min(size_t(count), lines.size() - i - 1));
        for (int m = 0; m < count; ++m) {
            const size_t index = i + 1 + size_t(m);
            // Meaning lines must follow the head line directly. A blank line in between counts as
            // a missing meaning.
            if (index >= lines.size() || !isMeaningLine(lines[index])) {
                throw ThesaurusError(lineError(name, qsizetype(index) + 1,
                    QStringLiteral("\"%1\" announces %2 meanings, fewer follow.").arg(entry.head).arg(count)));
            }
            entry.meanings.push_back(parseMeaning(lines[index]));
        }
        entries.push_back(std::move(entry));
        // A count of 0 gives an entry with no meanings and moves on to the next line.
        i += 1 + size_t(count);
    }
    return entries;
}

std::vector<ThesaurusEntry> readMythesFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ThesaurusError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return readMythes(file.readAll(), path);
}

} // namespace wv
