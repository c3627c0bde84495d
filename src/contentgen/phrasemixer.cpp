/*
 * Builds documents by reordering a text's sentences, optionally synonymizing them. MixContents
 * splits the source on '.', permutes a list of indexes and passes each built text to a sink.
 * CrearContents wraps it with a project lookup, a progress bar, database inserts and a final
 * message. PieceSynonymizer rewrites one piece at a time and records each replaced word in the
 * run. The global continue flag is checked throughout and cleared when the progress callback
 * refuses, which ends the loops.
 */
#include "contentgen/phrasemixer.h"

#include "engine/gradechoices.h"
#include "engine/tokenizer.h"
#include "engine/wordforms.h"
#include "export/projectdatabase.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "synonyms/synonymindex.h"
#include "synonyms/synonymschema.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace wv {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The synonymizing step of one piece: distinct words of more than two
// letters, three of every four found replaced at all their whole-word
// places, each by a synonym that fits the sentence where the word first
// stands.
class PieceSynonymizer {
public:
    // Only references are kept, so the options, index, random source and run must outlive the
    // synonymizer.
    PieceSynonymizer(const MixerOptions& options, const SynonymIndex& index, RunRandom& random, MixerRun& run)
        : m_options(options)
        , m_index(index)
        , m_random(random)
        , m_run(run)
    {
    }

    QString synonymize(const QString& piece)
    {
        // Listed from the lookup form; replaced in the piece as written, so
        // its punctuation stays.
        const QStringList words = NormalizeForLookup(piece, Apostrophes::AsWritten).split(u' ');
        // The lookup form is split on single spaces; the last item is not listed, and words of two
        // letters or fewer, and repeats, are skipped.
        QStringList listed;
        for (qsizetype k = 0; k + 1 < words.size(); ++k) {
            const QString& w = words[k];
            if (w.size() > 2 && !listed.contains(w))
                listed.append(w);
        }
        QString text = piece;
        const std::vector<TokenSpan> spans = DocumentTokenSpans(piece, false);
        std::optional<SentenceFit> fit;
        // The sentence fit is built once per piece, and only when some fit option is on and the
        // piece has tokens; without it, any graded choice may be used.
        if (m_options.fit.any() && !spans.empty())
            fit.emplace(piece, spans, false, m_options.fit,
                        m_options.fitResources.value_or(FitResources::forIndex(m_index)), m_options.grade);
        for (const QString& word : std::as_const(listed)) {
            if (!continueFlag())
                break;
            const std::optional<SynonymMatch> match = m_index.lookupGrade(word, m_options.grade);
            if (!match)
                continue;
            // m_found lasts for the synonymizer's life, across pieces, and counts matches before
            // the bypass check. The 4th, 8th, 12th and later found words are left alone, and
            // bypassed words still take up a turn.
            if (m_found++ % 4 == 3)
                continue; // three of every four found words
            if (m_index.IsBypassed(word))
                continue;
            const QString synonym = chooseFor(word, *match, spans, fit ? &*fit : nullptr, piece);
            // Each later word is searched in the text as already changed by earlier replacements.
            if (!synonym.isEmpty())
                text = RemplazarText(text, word, synonym);
        }
        return text.trimmed();
    }

private:
    QString chooseFor(const QString& word, const SynonymMatch& match, const std::vector<TokenSpan>& spans,
                      SentenceFit* fit, const QString& piece)
    {
        QStringList candidates = gradeChoices(match.entry, m_options.grade, word);
        if (fit) {
            qsizetype at = -1;
            // The word's place is the first span whose plain word equals it; with no such place,
            // or a place the fit forbids, nothing is replaced.
            for (qsizetype i = 0; i < qsizetype(spans.size()) && at < 0; ++i) {
                if (fit->plainWordAt(i) == word)
                    at = i;
            }
            if (at < 0 || !fit->mayReplace(at, 0))
                return {};
            // Fit-to-sentence narrows the candidates and is told whether the entry is a user
            // entry.
            if (m_options.fit.fitToSentence)
                candidates = fit->usable(at, 0, word, candidates, m_index.isUserEntry(match.id));
        }
        Q_UNUSED(piece);
        if (candidates.isEmpty())
            return {};
        // The chosen word takes on the original word's initial capital.
        return ApplyInitialCapital(word, Random_word(candidates, m_random.next()));
    }

    // Every occurrence of the word with no word character right before or
    // after it; occurrences inside longer words stay.
    QString RemplazarText(const QString& text, const QString& word, const QString& replacement)
    {
        QString out;
        qsizetype from = 0;
        bool replaced = false;
        // The search is case-sensitive and resumes after each hit. In "cat concat cat." the hits
        // at 0 and 11 are whole words and are replaced, while the one ending "concat" is skipped.
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size())) {
            if (!IsWholeWordAt(text, at, word.size()))
                continue;
            out += QStringView(text).sliced(from, at - from);
            out += replacement;
            from = at + word.size();
            replaced = true;
        }
        if (!replaced)
            return text;
        out += QStringView(text).sliced(from);
        // One record is kept per word replaced, however many places changed.
        m_run.replacements.append({word, replacement, 0});
        return out;
    }

    const MixerOptions& m_options;
    const SynonymIndex& m_index;
    RunRandom& m_random;
    MixerRun& m_run;
    int m_found = 0;
};

} // namespace

// The product is kept in a double, so a large k loses exactness rather than overflowing; any k
// below 2 gives 1.
double Factorial(int k)
{
    double f = 1;
    for (int i = 2; i <= k; ++i)
        f *= i;
    return f;
}

QString GenerarCont(const QString& text)
{
    // Counts the periods and returns their factorial: 3 gives "6", 17 gives "355687428096000", and
    // from 18 (6.4e15) on, the result is in 15-digit exponent form with an upper-case E.
    const int n = int(text.count(u'.'));
    if (n > 169)
        return QStringLiteral("XXX");
    const double f = Factorial(n);
    if (f < 1e15)
        return QString::number(qint64(f));
    return QString::number(f, 'g', 15).toUpper();
}

// Takes the first positions entries of order, trims each piece and drops empty ones, ends each
// with '.', and joins them with CR LF. An index out of range yields an empty piece, which is
// dropped.
QString BuildContentText(const QStringList& pieces, const QList<int>& order, qsizetype positions)
{
    QStringList lines;
    for (qsizetype i = 0; i < positions && i < order.size(); ++i) {
        const QString piece = pieces.value(order[i]).trimmed();
        if (!piece.isEmpty())
            lines.append(piece + u'.');
    }
    return lines.join(CrLf);
}

QString tooFewParagraphsMessage()
{
    return QStringLiteral("The text must have at least four paragraphs in order to generate content.");
}

QString contentsSavedMessage()
{
    return QStringLiteral("The contents were saved in the project.");
}

QString processCanceledMessage()
{
    return QStringLiteral("The process was canceled.");
}

MixerRun MixContents(const QString& source, const MixerOptions& options, const SynonymIndex& index,
                     const ContentSink& sink, const MixerProgress& progress)
{
    MixerRun run;
    run.seed = options.seed.value_or(clockSeed());
    RunRandom random(run.seed);
    const QString text = source.trimmed();
    // At least three ". " are needed, so "A. B. C. D" passes with three; otherwise nothing is made
    // and refused is set.
    if (text.count(QStringLiteral(". ")) < 3) {
        run.refused = true;
        return run;
    }
    QStringList pieces = text.split(u'.');
    // n is the index of the last piece; a trailing '.' leaves an empty last piece, so "A. B. C.
    // D." gives five pieces and n = 4.
    const int n = int(pieces.size()) - 1;
    const int howMany = std::max(0, options.howMany);
    QList<int> order(n + 1);
    for (int k = 0; k <= n; ++k)
        order[k] = k;
    qint64 done = 0;
    // Progress advances by one per call, capped at maximum; with no callback the run always
    // continues.
    const auto step = [&](qint64 maximum) {
        done = std::min(done + 1, maximum);
        return !progress || progress(done, maximum);
    };
    // A refusal from the sink marks the run as failed and stops emitting; without a sink, every
    // content is kept.
    const auto emitContent = [&](qsizetype positions) {
        const QString content = BuildContentText(pieces, order, positions);
        if (!sink || sink(content)) {
            run.contents.append(content);
            return true;
        }
        run.failed = true;
        return false;
    };
    int j = 0;
    // Short texts (n below 7) with randomizing requested use the swap walk below; all others get
    // full shuffles.
    run.sequential = options.randomizeParagraphs && n < 7;
    if (run.sequential) {
        run.maxContents = n + howMany;
        PieceSynonymizer synonymizer(options, index, random, run);
        // This bounds the outer loop: for n = 4, 5!/6 gives 20 rounds.
        const long long rounds = roundHalfEven(Factorial(n + 1) / 6.0);
        int c = 0;
        // Each round makes up to three passes of two contents, swapping the last positions of the
        // used prefix between them, then swaps position 0 with position n - c, with c cycling from
        // 0 to n-1. Contents use the first n positions, so the index at order[n] is left out until
        // it is swapped in.
        for (long long l = 0; l <= rounds && j < howMany && continueFlag() && !run.failed;) {
            for (int t = 0; t < 3 && j < howMany && !run.failed && continueFlag(); ++t) {
                // Piece j-1 (piece 0 at first) is synonymized before each pass, so the pieces
                // change gradually and those changes stay in later contents.
                const int p = std::max(j - 1, 0);
                if (options.synonymize && p < pieces.size())
                    pieces[p] = synonymizer.synonymize(pieces[p]);
                if (!emitContent(n))
                    break;
                ++j;
                std::swap(order[n - 2], order[n - 1]);
                if (j >= howMany)
                    break;
                if (!emitContent(n))
                    break;
                ++j;
                std::swap(order[n - 1], order[n]);
                if (!step(run.maxContents))
                    setContinueFlag(false);
            }
            std::swap(order[0], order[n - c]);
            ++l;
            if (!step(run.maxContents))
                setContinueFlag(false);
            if (++c == n)
                c = 0;
        }
    } else {
        // Every sentence exactly once per content, in a new order.
        run.maxContents = howMany + (n + 1) * howMany;
        for (; j < howMany && continueFlag(); ++j) {
            for (int i = n; i > 0; --i) {
                // This is a Fisher–Yates shuffle of all n+1 indexes; the min caps k at i.
                const int k = std::min(i, int(random.next() * double(i + 1)));
                std::swap(order[i], order[k]);
            }
            // Contents use all n+1 positions; the empty piece after a final '.' is dropped when
            // the text is built.
            if (!emitContent(n + 1))
                break;
            if (!step(run.maxContents))
                setContinueFlag(false);
        }
    }
    // The run counts as cancelled only when the flag is down and fewer than howMany contents were
    // made.
    run.cancelled = !continueFlag() && j < howMany;
    return run;
}

bool InsertContentRow(qint64 pid, const QString& text)
{
    // A zero result from DBExecute counts as a failed insert.
    return DBExecute(QStringLiteral("INSERT INTO content(Pid,content) VALUES (?, ?)"), {pid, toStoredText(text)}) != 0;
}

MixerRun CrearContents(const QString& target, const QString& source, const MixerOptions& options,
                       const SynonymIndex& index)
{
    MixerRun run;
    // This is the same three-". " test as in MixContents, but it shows a message.
    if (source.trimmed().count(QStringLiteral(". ")) < 3) {
        ShowMessage(tooFewParagraphsMessage(), Mb::Information);
        run.refused = true;
        return run;
    }
    if (!DBIsOpen())
        DBOpen(QString());
    // The display name is mapped back to the project name; Pid 0 means the project was not found.
    const ProjectInfo project = DBGetProject(projectNameFromDisplay(target));
    if (project.Pid == 0) {
        ShowPlainMessage(QStringLiteral("The project \"%1\" was not found in the project database.").arg(target),
                         Mb::Exclamation);
        run.failed = true;
        return run;
    }
    setContinueFlag(true);
    std::unique_ptr<Progress> bar = openProgress(ProgressStyle::Bar, QStringLiteral("Generating Contents"));
    run = MixContents(
        source, options, index, [&](const QString& content) { return InsertContentRow(project.Pid, content); },
        [&](qint64 done, qint64 maximum) { return bar->update(done, std::max<qint64>(maximum, 1)); });
    bar->close();
    // A failure shows the database's last error, and a success message appears only for the
    // shuffled path.
    if (run.failed)
        ShowPlainMessage(LastDatabaseError().text, Mb::Critical);
    else if (run.cancelled)
        ShowMessage(processCanceledMessage(), Mb::Information);
    else if (!run.sequential)
        ShowMessage(contentsSavedMessage(), Mb::Information);
    // The flag is raised again so a cancel does not carry into the next run.
    setContinueFlag(true);
    return run;
}

} // namespace wv
