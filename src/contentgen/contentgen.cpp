#include "contentgen/contentgen.h"

#include "engine/articles.h"
#include "engine/gradechoices.h"
#include "engine/patterns.h"
#include "engine/tokenizer.h"
#include "engine/wordforms.h"
#include "export/projectdatabase.h"
#include "shell/services.h"
#include "shell/settings.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"

#include <QElapsedTimer>
#include <QHash>

#include <algorithm>
#include <memory>
#include <utility>

namespace wv {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString PieceMarker = QStringLiteral("._");

// A word is looked up exactly as it stands: punctuation or a quote attached
// to it (codes 10 to 47) keeps it from being found.
bool lookupable(QStringView word)
{
    if (word.isEmpty())
        return false;
    return std::none_of(word.begin(), word.end(), [](QChar c) { return c.unicode() >= 10 && c.unicode() <= 47; });
}

// Deals 0 .. n-1 in rounds, each round in a new random order: nothing comes
// again before everything else has come once. Documents of a set then spread
// over the choices instead of meeting on the same one by chance, and no fixed
// cycle makes every few documents alike.
class Deck {
public:
    int draw(int n, RunRandom& random)
    {
        if (n <= 1)
            return 0;
        if (m_next >= m_order.size()) {
            m_order.resize(size_t(n));
            for (int i = 0; i < n; ++i)
                m_order[size_t(i)] = i;
            for (int i = n - 1; i > 0; --i)
                std::swap(m_order[size_t(i)], m_order[size_t(std::min(i, int(random.next() * double(i + 1))))]);
            m_next = 0;
        }
        return m_order[m_next++];
    }

private:
    std::vector<int> m_order;
    size_t m_next = 0;
};

// What may replace the word (or span of words) starting at one place of the
// source, worked out once per run.
struct WordChoice {
    int extra = 0; // further words the span covers
    bool bypassed = false;
    QStringList candidates; // inserted forms (capitals as the word)
    // Which candidate the next document takes. With a single candidate the
    // deck holds a second card: that document replaces another word nearby.
    Deck deck;
    bool replaceable() const { return !bypassed && !candidates.isEmpty(); }
};

// One sentence of the source, ready to be rewritten again and again.
struct Piece {
    bool marker = false; // began with "._": one goes back before its first word
    QStringList words; // cut at single spaces; empty words keep doubled spaces
    std::vector<WordChoice> choices; // per word, when the fit is used
    int wordCount = 0; // non-empty words
    Deck starts; // where the word step starts, per document (fitted)
};

// Cut at every "."; the text after the last one is not used. A piece with a
// line break marks a paragraph start ("CR_" becomes "._"); any other piece
// after the first starts a sentence.
QStringList preparedPieces(const QString& marked)
{
    QStringList cut = marked.split(u'.');
    cut.removeLast();
    for (qsizetype j = 0; j < cut.size(); ++j) {
        QString& p = cut[j];
        // A sentence that starts on the line of the one before keeps its
        // full stop, even when a line break follows inside it.
        // Blanks only: a line break at either end is part of the text.
        if (j > 0 && !trimBlanks(p).startsWith(u'\r'))
            p = QStringLiteral(". ") + trimBlanks(p);
        else if (j > 0)
            p = trimBlanks(p);
        p.replace(u'\r', u'.');
    }
    return cut;
}

Piece makePiece(QString text)
{
    Piece piece;
    // Doubled markers at the start (empty lines) give one break; a marker
    // further on is a line break inside the sentence and stays.
    while (text.startsWith(PieceMarker)) {
        text.remove(0, PieceMarker.size());
        piece.marker = true;
    }
    piece.words = text.split(u' ');
    for (const QString& w : std::as_const(piece.words))
        piece.wordCount += w.isEmpty() ? 0 : 1;
    return piece;
}

QString insertedForm(const QString& synonym, const QString& word)
{
    return ApplyInitialCapital(word, StripWordClassTag(synonym.trimmed()));
}

// The fitted choices of every word of every piece, from one pass of the
// sentence fit over the whole source.
class ChoiceBuilder {
public:
    ChoiceBuilder(const ContentOptions& options, const SynonymIndex& index)
        : m_options(options)
        , m_index(index)
    {
    }

    void build(std::vector<Piece>& pieces)
    {
        // The fit reads the sentences as one text: each piece's words, then a
        // full stop of its own that ends the sentence.
        QString text;
        std::vector<TokenSpan> spans;
        std::vector<std::vector<qsizetype>> tokenOf(pieces.size());
        for (size_t j = 0; j < pieces.size(); ++j) {
            const Piece& piece = pieces[j];
            tokenOf[j].assign(size_t(piece.words.size()), -1);
            for (qsizetype d = 0; d < piece.words.size(); ++d) {
                const QString& w = piece.words[d];
                if (w.isEmpty() || w.contains(u'\t') || w.contains(u'\n'))
                    continue;
                if (!text.isEmpty())
                    text += u' ';
                tokenOf[j][size_t(d)] = qsizetype(spans.size());
                spans.push_back({text.size(), w.size()});
                text += w;
            }
            if (!text.isEmpty()) {
                text += u' ';
                spans.push_back({text.size(), 1});
                text += u'.';
            }
        }
        std::optional<SentenceFit> fit;
        if (m_options.fit.any() && !spans.empty())
            fit.emplace(text, spans, false, m_options.fit, m_options.fitResources.value_or(FitResources::forIndex(m_index)),
                        m_options.grade);
        for (size_t j = 0; j < pieces.size(); ++j) {
            Piece& piece = pieces[j];
            piece.choices.assign(size_t(piece.words.size()), WordChoice{});
            for (qsizetype d = 0; d < piece.words.size(); ++d)
                choose(piece, d, tokenOf[j], fit ? &*fit : nullptr);
        }
    }

private:
    // Longest span first, as the automatic run looks up.
    void choose(Piece& piece, qsizetype d, const std::vector<qsizetype>& tokenOf, SentenceFit* fit)
    {
        const qsizetype token = tokenOf[size_t(d)];
        if (token < 0 || !lookupable(piece.words[d]))
            return;
        const int window = WordPairWindow(m_options.wordPairs);
        for (int L = window - 1; L >= 0; --L) {
            if (d + L >= piece.words.size())
                continue;
            QString span = piece.words[d];
            bool ok = true;
            for (int k = 1; k <= L && ok; ++k) {
                ok = tokenOf[size_t(d + k)] == token + k && lookupable(piece.words[d + k]);
                span += u' ' + piece.words[d + k];
            }
            if (!ok || (L > 0 && (span.size() > HeadWordMaxLength || !m_index.hasHeadWord(span))))
                continue;
            const std::optional<SynonymMatch> match = m_index.lookupGrade(span, m_options.grade);
            if (!match)
                continue;
            WordChoice& choice = piece.choices[size_t(d)];
            choice.extra = L;
            choice.bypassed = m_index.IsBypassed(span);
            if (choice.bypassed || (fit && !fit->mayReplace(token, L)))
                return;
            QStringList candidates = gradeChoices(match->entry, m_options.grade, span);
            if (fit && m_options.fit.fitToSentence)
                candidates = fit->usable(token, L, span, candidates, m_index.isUserEntry(match->id));
            for (const QString& c : std::as_const(candidates))
                choice.candidates.append(insertedForm(c, span));
            return;
        }
    }

    const ContentOptions& m_options;
    const SynonymIndex& m_index;
};

class DocumentMaker {
public:
    DocumentMaker(const ContentOptions& options, const SynonymIndex& index, RunRandom& random)
        : m_options(options)
        , m_index(index)
        , m_random(random)
        , m_literal(!options.fit.any())
    {
    }

    int replaced = 0;
    int total = 0;

    QString SynonymizePiece(Piece& piece)
    {
        total += piece.wordCount;
        const int lastWord = int(piece.words.size()) - 1;
        const int s = piece.wordCount == 0 ? 0 : wordStep(lastWord, m_options.step, m_options.everyMode);
        if (s <= 0)
            return join(piece, piece.words, {});
        QStringList words = piece.words;
        m_removed.assign(size_t(words.size()), 0);
        if (!m_literal)
            return fitted(piece, words, s);
        for (qsizetype d = 0; d < words.size(); d += s) {
            const int slot = drawSlot(m_random);
            if (words[d].isEmpty() || m_index.IsBypassed(words[d]))
                continue;
            const QString found = LookupSynonym(m_index, words[d], slot);
            if (found.isEmpty() || found == words[d])
                continue;
            const QString r = ApplyInitialCapital(words[d], found);
            words[d] = r;
            FixArticleToken(words, d, r);
            ++replaced;
        }
        return join(piece, words, m_removed);
    }

private:
    // The fitted run visits as many words as the step asks, but each document
    // starts the step at another word and takes another of the candidates, so
    // the documents of a set differ from each other, not only from the source.
    QString fitted(Piece& piece, QStringList& words, int s)
    {
        placeVisits(piece, s);
        qsizetype coveredUntil = -1; // words taken by a span put in before
        for (const int d : m_visits) {
            if (d <= coveredUntil)
                continue;
            WordChoice& choice = piece.choices[size_t(d)];
            if (!choice.replaceable())
                continue;
            const QString& synonym = choice.candidates[choice.deck.draw(int(choice.candidates.size()), m_random)];
            words[d] = synonym;
            for (int k = 1; k <= choice.extra; ++k)
                m_removed[size_t(d + k)] = 1;
            coveredUntil = d + choice.extra;
            FixArticleToken(words, d, synonym);
            ++replaced;
        }
        return join(piece, words, m_removed);
    }

    // Each visit stands for the s words from it to the next visit. When the
    // fit leaves its own word alone, or leaves it a single candidate that
    // every document would take alike (every other document passes it on),
    // the visit replaces another word of those s that the fit does allow:
    // documents replace different words, never more than one a visit, and a
    // word the fit refused is never forced.
    void placeVisits(Piece& piece, int s)
    {
        const int n = int(piece.words.size());
        const int visits = (n - 1) / s + 1;
        const int start = piece.starts.draw(std::min(s, n), m_random);
        m_visits.clear();
        for (int i = 0; i < visits; ++i)
            m_visits.push_back((start + i * s) % n);
        std::sort(m_visits.begin(), m_visits.end());
        if (s == 1)
            return;
        m_taken.assign(size_t(n), 0);
        const auto isFree = [&](int q) {
            const WordChoice& c = piece.choices[size_t(q)];
            if (!c.replaceable() || q + c.extra >= n)
                return false;
            for (int k = 0; k <= c.extra; ++k) {
                if (m_taken[size_t(q + k)])
                    return false;
            }
            return true;
        };
        const auto take = [&](int q) {
            for (int k = 0; k <= piece.choices[size_t(q)].extra; ++k)
                m_taken[size_t(q + k)] = 1;
        };
        m_moving.clear();
        std::swap(m_moving, m_visits);
        // The visits that keep their word first, so that none moves onto it.
        for (qsizetype i = 0; i < qsizetype(m_moving.size()); ++i) {
            const int d = m_moving[size_t(i)];
            WordChoice& c = piece.choices[size_t(d)];
            if (isFree(d) && (c.candidates.size() > 1 || c.deck.draw(2, m_random) == 0)) {
                take(d);
                m_visits.push_back(d);
                m_moving.erase(m_moving.begin() + i--);
            }
        }
        for (const int d : m_moving) {
            m_near.clear();
            for (int k = 1; k < std::min(s, n); ++k) {
                const int q = (d + k) % n;
                if (isFree(q))
                    m_near.push_back(q);
            }
            if (m_near.empty())
                continue; // a single candidate passed on stays unreplaced here
            const int q = m_near[size_t(std::min(int(m_near.size()) - 1, int(m_random.next() * double(m_near.size()))))];
            take(q);
            m_visits.push_back(q);
        }
        std::sort(m_visits.begin(), m_visits.end());
    }

    static QString join(const Piece& piece, const QStringList& words, const std::vector<char>& removed)
    {
        QString out;
        if (piece.marker)
            out += PieceMarker;
        bool first = true;
        for (qsizetype d = 0; d < words.size(); ++d) {
            if (!removed.empty() && removed[size_t(d)])
                continue;
            if (!first)
                out += u' ';
            out += words[d];
            first = false;
        }
        return out;
    }

    const ContentOptions& m_options;
    const SynonymIndex& m_index;
    RunRandom& m_random;
    const bool m_literal;
    std::vector<char> m_removed;
    std::vector<int> m_visits;
    std::vector<char> m_taken;
    std::vector<int> m_near;
    std::vector<int> m_moving;
};

// The words of a text for the 4-gram figures: cut at blanks, folded, the
// punctuation at their ends dropped.
std::vector<quint64> fourGrams(const QString& text)
{
    std::vector<quint64> words;
    for (QStringView w : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        for (QStringView part : w.split(u'\n', Qt::SkipEmptyParts)) {
            qsizetype a = 0, b = part.size();
            while (a < b && !part[a].isLetterOrNumber())
                ++a;
            while (b > a && !part[b - 1].isLetterOrNumber())
                --b;
            if (a < b)
                words.push_back(qHash(part.sliced(a, b - a).toString().toCaseFolded(), 0x5eed));
        }
    }
    std::vector<quint64> grams;
    for (size_t i = 0; i + 3 < words.size(); ++i) {
        quint64 h = 1469598103934665603ULL;
        for (size_t k = 0; k < 4; ++k)
            h = (h ^ words[i + k]) * 1099511628211ULL + k;
        grams.push_back(h);
    }
    std::sort(grams.begin(), grams.end());
    grams.erase(std::unique(grams.begin(), grams.end()), grams.end());
    return grams;
}

// The Dice share of two sorted sets, in %.
double sharedPercent(const std::vector<quint64>& a, const std::vector<quint64>& b)
{
    if (a.empty() && b.empty())
        return 100.0;
    size_t common = 0;
    for (size_t i = 0, k = 0; i < a.size() && k < b.size();) {
        if (a[i] == b[k]) {
            ++common;
            ++i;
            ++k;
        } else if (a[i] < b[k]) {
            ++i;
        } else {
            ++k;
        }
    }
    return 200.0 * double(common) / double(a.size() + b.size());
}

QString percentText(double value)
{
    return QString::number(value, 'f', value < 10 ? 1 : 0);
}

} // namespace

QString MarkParagraphs(const QString& text)
{
    QString marked = text;
    marked.replace(CrLf, QStringLiteral("\r_"));
    return marked;
}

ContentStats contentStats(const QString& markedText)
{
    ContentStats stats;
    stats.paragraphs = int(markedText.count(u'\r')) + 1;
    stats.sentences = int(markedText.count(u'.'));
    stats.words = int(markedText.count(u' '));
    stats.characters = int(markedText.size());
    return stats;
}

QStringList contentStatsLines(const ContentStats& stats)
{
    return {QStringLiteral("Paragraphs: %1").arg(stats.paragraphs), QStringLiteral("Sentences: %1").arg(stats.sentences),
            QStringLiteral("Words: %1").arg(stats.words), QStringLiteral("Characters: %1").arg(stats.characters)};
}

bool enoughPhrases(const QString& text)
{
    return text.count(u'.') + 1 > 2;
}

QString notEnoughPhrasesMessage()
{
    return QStringLiteral("You need to enter at least two phrases");
}

int wordStep(int lastWord, int step, bool everyMode)
{
    if (everyMode)
        return step < 1 ? 0 : step;
    if (step < 1)
        return 0;
    if (step >= 100)
        return 1;
    return int(roundHalfEven(double(lastWord) * double(100 - step) / 100.0));
}

int drawSlot(RunRandom& random)
{
    int g = 0;
    while (g == 0)
        g = int(roundHalfEven(9.0 * random.next()));
    return g;
}

QString LookupSynonym(const SynonymIndex& index, const QString& word, int slot)
{
    if (slot < 1 || slot > SlotCount)
        return {};
    if (!lookupable(word))
        return word.contains(u'\'') ? QString() : word;
    const std::optional<SynonymMatch> match = index.lookupEntry(word);
    if (!match)
        return word;
    QStringList values;
    QStringList usable;
    for (int k = 1; k <= SlotCount; ++k) {
        const QString v = match->entry.value(k).trimmed();
        values.append(v);
        if (!v.isEmpty() && !isNullMarker(v))
            usable.append(v);
    }
    if (usable.isEmpty())
        return {};
    qsizetype next = 0;
    for (QString& v : values) {
        if (v.isEmpty() || isNullMarker(v))
            v = usable[next++ % usable.size()];
    }
    return fromStoredText(StripWordClassTag(values[slot - 1]));
}

QString ShuffleParagraphs(const QString& document, RunRandom& random)
{
    QString text = document + PieceMarker;
    text.replace(u'\r', u'.');
    QStringList paragraphs;
    // Cut at the markers themselves: a "/" of the text (an address, "and/or")
    // stays inside its paragraph.
    for (const QString& part : text.split(ParagraphMarker)) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty() || trimmed == u".")
            continue;
        paragraphs.append(part + CrLf);
    }
    for (qsizetype i = paragraphs.size() - 1; i > 0; --i) {
        const qsizetype k = std::min<qsizetype>(i, qsizetype(random.next() * double(i + 1)));
        paragraphs.swapItemsAt(i, k);
    }
    return paragraphs.join(QString());
}

QString FinishParagraphs(const QString& document, bool mixer, bool html, RunRandom& random)
{
    QString text;
    if (mixer) {
        text = ShuffleParagraphs(document, random);
    } else {
        text = document;
        text.replace(u'\r', u'.');
        text.replace(ParagraphMarker, CrLf);
    }
    if (html)
        text = QStringLiteral("<p>") + text + QStringLiteral("</p>");
    return text;
}

QString Distinctness::message() const
{
    QString text;
    if (comparedPairs > 0)
        text = QStringLiteral("Two documents share %1 % of their word 4-grams on average (at most %2 %); ")
                   .arg(percentText(sharedBetween), percentText(sharedBetweenMax));
    text += (text.isEmpty() ? QStringLiteral("The documents share ") : QStringLiteral("they share "))
        + QStringLiteral("%1 % with the source.").arg(percentText(sharedWithSource));
    return text;
}

Distinctness measureDistinctness(const QStringList& documents, const QString& source)
{
    Distinctness d;
    if (documents.isEmpty())
        return d;
    std::vector<std::vector<quint64>> grams;
    grams.reserve(size_t(documents.size()));
    for (const QString& doc : documents)
        grams.push_back(fourGrams(doc));
    const std::vector<quint64> sourceGrams = fourGrams(source);
    double withSource = 0;
    for (const auto& g : grams)
        withSource += sharedPercent(g, sourceGrams);
    d.sharedWithSource = withSource / double(grams.size());
    const qsizetype n = documents.size();
    double sum = 0;
    const auto compare = [&](qsizetype a, qsizetype b) {
        const double share = sharedPercent(grams[size_t(a)], grams[size_t(b)]);
        sum += share;
        d.sharedBetweenMax = std::max(d.sharedBetweenMax, share);
        ++d.comparedPairs;
    };
    if (n <= 9) {
        for (qsizetype a = 0; a < n; ++a)
            for (qsizetype b = a + 1; b < n; ++b)
                compare(a, b);
    } else {
        for (qsizetype a = 0; a < n; ++a)
            for (qsizetype k = 1; k <= 4; ++k)
                compare(a, (a + k) % n);
    }
    if (d.comparedPairs > 0)
        d.sharedBetween = sum / double(d.comparedPairs);
    return d;
}

ContentRun CreateDocuments(const QString& markedSource, const ContentOptions& options, const SynonymIndex& index,
                           const ContentProgress& progress)
{
    ContentRun run;
    run.seed = options.seed.value_or(clockSeed());
    RunRandom random(run.seed);
    QElapsedTimer timer;
    timer.start();
    std::vector<Piece> pieces;
    for (const QString& p : preparedPieces(markedSource))
        pieces.push_back(makePiece(p));
    if (pieces.empty() || options.count < 1)
        return run;
    if (options.fit.any())
        ChoiceBuilder(options, index).build(pieces);
    run.preparationMs = timer.restart();

    DocumentMaker maker(options, index, random);
    for (int e = 1; e <= options.count; ++e) {
        QString doc;
        for (Piece& piece : pieces)
            doc += maker.SynonymizePiece(piece);
        doc.replace(QStringLiteral("\\n"), QStringLiteral("<p>"), Qt::CaseInsensitive);
        if (!options.mixer)
            doc += u'.';
        run.documents.append(FinishParagraphs(doc, options.mixer, options.html, random));
        if (progress && !progress(e, options.count) && e < options.count) {
            run.cancelled = true;
            run.cancelledAt = e + 1;
            break;
        }
    }
    run.replacedWords = maker.replaced;
    run.totalWords = maker.total;
    run.generationMs = timer.elapsed();
    return run;
}

QString contentFallbackFolder()
{
    const QString projectDir = SiteBuilderProjectDir().trimmed();
    if (!projectDir.isEmpty() && FolderExists(projectDir, true)) {
        const QString folder = EnsureAffix(toFileSystemPath(projectDir), QStringLiteral("/")) + DefaultProjectName;
        if (FolderExists(folder, true))
            return folder + u'/';
    }
    const QString docgen = AppPath() + QStringLiteral("docgen");
    if (FolderExists(docgen, true))
        return docgen + u'/';
    return AppPath();
}

QStringList writeContentFiles(const QStringList& documents, const ContentFileTarget& target, QString* error)
{
    QString extension = target.extension.trimmed();
    if (extension.isEmpty())
        extension = target.html ? QStringLiteral(".htm") : QStringLiteral(".txt");
    QString prefix = target.prefix.trimmed();
    if (prefix.isEmpty())
        prefix = QStringLiteral("ContentGenerator");
    // The names stay inside the folder whatever is typed.
    for (QString* part : {&prefix, &extension}) {
        part->replace(u'/', u'_');
        part->replace(u'\\', u'_');
    }
    QString folder = target.folder.trimmed();
    folder = folder.isEmpty() || !FolderExists(folder) ? contentFallbackFolder() : toFileSystemPath(folder);
    folder = EnsureAffix(folder, QStringLiteral("/"));
    QStringList written;
    for (qsizetype e = 0; e < documents.size(); ++e) {
        const QString path = folder + prefix + u'_' + QString::number(e + 1) + extension;
        if (!WriteTextFile(path, documents[e])) {
            if (error)
                *error = QStringLiteral("The file %1 could not be written.").arg(path);
            break;
        }
        written.append(path);
    }
    return written;
}

int exportContentsToProject(const QStringList& documents, const QString& projectName, QString* error)
{
    const QString name = projectNameFromDisplay(projectName.trimmed());
    const auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return -1;
    };
    if (!DBIsOpen() && !DBOpen(QString()))
        return fail(QStringLiteral("The project database could not be opened."));
    const ProjectInfo project = DBGetProject(name);
    if (project.Pid == 0)
        return fail(QStringLiteral("The project \"%1\" was not found in the project database.").arg(projectDisplayName(name)));
    DBTransaction transaction;
    if (!transaction.ok())
        return fail(LastDatabaseError().text);
    if (name.compare(QLatin1String(DefaultProjectName), Qt::CaseInsensitive) == 0 && !DBClearContent(project.Pid))
        return fail(LastDatabaseError().text);
    int added = 0;
    for (const QString& doc : documents) {
        if (doc.trimmed().isEmpty())
            continue;
        if (!DBAddContent(project.Pid, doc, true))
            return fail(LastDatabaseError().text);
        ++added;
    }
    if (!transaction.commit())
        return fail(LastDatabaseError().text);
    return added;
}

QString contentsGeneratedMessage(int count)
{
    return QString::number(count) + QStringLiteral(" content boxes were successfully generated.");
}

QString keepContentsQuestion(int count)
{
    return QStringLiteral("Do you want to keep ") + QString::number(count)
        + QStringLiteral(" generated content boxes before cancel this process?");
}

QString documentPlainText(const QString& finished, bool html)
{
    if (!html)
        return finished;
    QString text = finished;
    text.remove(QStringLiteral("</p>"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("<p>"), QStringLiteral(" "), Qt::CaseInsensitive);
    return text;
}

ContentOutcome GenerateContent(const ContentRequest& request, const SynonymIndex& index, const ContentProgress& progress)
{
    ContentOutcome outcome;
    outcome.run = CreateDocuments(request.markedSource, request.options, index, progress);
    QStringList documents = outcome.run.documents;
    if (outcome.run.cancelled && !documents.isEmpty()
        && ShowMessage(keepContentsQuestion(int(documents.size())), Mb::YesNo | Mb::Question) != Mb::Yes) {
        outcome.kept = false;
        return outcome;
    }
    if (documents.isEmpty())
        return outcome;
    QStringList plain;
    for (const QString& d : std::as_const(documents))
        plain.append(documentPlainText(d, request.options.html));
    QString source = request.markedSource;
    source.replace(ParagraphMarker, QStringLiteral("\n"));
    outcome.distinctness = measureDistinctness(plain, source);
    if (request.toProject) {
        outcome.written = std::max(0, exportContentsToProject(documents, request.project, &outcome.error));
    } else {
        ContentFileTarget target = request.files;
        target.html = request.options.html;
        outcome.files = writeContentFiles(documents, target, &outcome.error);
        outcome.written = int(outcome.files.size());
    }
    if (!outcome.error.isEmpty())
        ShowPlainMessage(outcome.error, Mb::Critical);
    if (outcome.written > 0)
        ShowPlainMessage(contentsGeneratedMessage(outcome.written) + QStringLiteral("\r\n\r\n") + outcome.distinctness.message(),
                         Mb::Exclamation);
    return outcome;
}

} // namespace wv
