/*
 * Implements the `insert` command, which inserts a fixed word, words or phrases from a file, or
 * running numbers into a document. `run` requires exactly one of these sources. It validates the
 * numbers as the window's boxes would, loads the entries through `readEntries`, and reads the
 * document. It then calls `runInsertion` with a generator built from a given or random seed, and
 * writes the text and its steps. Usage problems exit with 2, and file errors exit with 1.
 */
#include "cli/insert.h"

#include "cli/texttoolsoutput.h"
#include "shell/services.h"
#include "tools/textinsertion.h"

#include <QFileInfo>

namespace wv::cli {

namespace {

enum Exit { Ok = 0, Failed = 1, Usage = 2 };

// A whole number of at most digits digits, as the window's boxes take them.
bool digitsValue(const QString& text, int digits, qint64& value)
{
    // The limit is on characters, not value: with 2 digits "99" and "07" pass, but "100" fails. A
    // sign or a space is refused as well.
    if (text.isEmpty() || text.size() > digits)
        return false;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    value = text.toLongLong();
    return true;
}

// The entries of an insertion file, refused as the window refuses it.
bool readEntries(const QString& path, bool phrases, QStringList& entries, QString& error)
{
    const QFileInfo info(path);
    // The checks run in this order: the file exists, it has at least `MinInsertionFileSize` bytes,
    // and it has at least one entry. Each failure gets its own message. The file is read only
    // after the size check passes.
    if (!info.isFile()) {
        error = QStringLiteral("no such file: %1").arg(path);
        return false;
    }
    if (info.size() < MinInsertionFileSize) {
        error = insertionFileTooShortMessage(path);
        return false;
    }
    const QString text = ReadTextFile(path);
    entries = phrases ? insertionPhrases(text) : insertionWords(text);
    if (entries.isEmpty()) {
        error = insertionFileWithoutEntriesMessage(path);
        return false;
    }
    return true;
}

} // namespace

void Insert::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("Plain text, RTF or web source (\"-\": standard input)."));
    parser.addOptions({
        {"word", QStringLiteral("Insert this word."), QStringLiteral("word")},
        {"words", QStringLiteral("Insert the words of this file, one a line (at least 30 bytes)."), QStringLiteral("file")},
        {"numbers", QStringLiteral("Insert running numbers.")},
        {"phrases", QStringLiteral("Insert the phrases of this file, each ending in \".\" at a line end (at least 30 bytes)."), QStringLiteral("file")},
        {"every", QStringLiteral("After every N words (phrases: paragraphs or sentences); 1 to 99 (numbers: 999)."), QStringLiteral("n")},
        {"random", QStringLiteral("Take the file's entries at random instead of in order.")},
        {"seed", QStringLiteral("Seed of the random choice; the same seed and input give the same output."), QStringLiteral("n")},
        {"sentences", QStringLiteral("Phrases: after every N sentences instead of paragraphs.")},
        {"start", QStringLiteral("Numbers: the first number (default 0)."), QStringLiteral("n"), QStringLiteral("0")},
        {"increment", QStringLiteral("Numbers: the step (default 1; 0 counts as 1)."), QStringLiteral("n"), QStringLiteral("1")},
        {"before", QStringLiteral("Numbers: the text before each number (default \"(\")."), QStringLiteral("text"), QStringLiteral("(")},
        {"after", QStringLiteral("Numbers: the text after each number (default \")\")."), QStringLiteral("text"), QStringLiteral(")")},
        {"lines", QStringLiteral("Numbers: put each group of N words on a line of its own that starts with its number and a tab.")},
        {"html", QStringLiteral("Web source: count only the page's words (default: by the file's extension).")},
        QCommandLineOption(QStringList{"o", "output"}, QStringLiteral("Write here (default: standard output); RTF when it ends in .rtf."), QStringLiteral("file")),
    });
}

int Insert::run(const QCommandLineParser& parser)
{
    const auto fail = [](const QString& message, int code) {
        err() << "wordvane-cli insert: " << message << Qt::endl;
        return code;
    };
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return fail(QStringLiteral("name one document"), Usage);
    // Each set option adds one, so this counts how many sources were given; any count but one is
    // refused.
    const int sources = int(parser.isSet(QStringLiteral("word"))) + int(parser.isSet(QStringLiteral("words")))
        + int(parser.isSet(QStringLiteral("numbers"))) + int(parser.isSet(QStringLiteral("phrases")));
    if (sources != 1)
        return fail(QStringLiteral("give one of --word, --words, --numbers or --phrases"), Usage);

    InsertionSettings s;
    // Both --word and --words give the Words mode; they differ only in where the entries come
    // from.
    s.mode = parser.isSet(QStringLiteral("numbers")) ? InsertMode::Numbers
        : parser.isSet(QStringLiteral("phrases"))    ? InsertMode::Phrases
                                                     : InsertMode::Words;
    qint64 every = 0;
    // --every has no default, so leaving it out gives an empty value and fails here. A zero such
    // as "0" or "00" is refused too, so the range is 1 to 99, or 1 to 999 for numbers.
    if (!digitsValue(parser.value(QStringLiteral("every")), s.mode == InsertMode::Numbers ? 3 : 2, every) || every == 0)
        return fail(QStringLiteral("--every takes a whole number from 1 to %1").arg(s.mode == InsertMode::Numbers ? 999 : 99), Usage);
    s.every = int(every);
    s.randomized = parser.isSet(QStringLiteral("random"));
    QString error;
    if (parser.isSet(QStringLiteral("word"))) {
        s.word = parser.value(QStringLiteral("word")).trimmed();
        // The length is checked after trimming, so a word of only spaces counts as empty.
        if (s.word.isEmpty() || s.word.size() > 50)
            return fail(QStringLiteral("--word takes a word of 1 to 50 characters"), Usage);
    } else if (parser.isSet(QStringLiteral("words"))) {
        // A bad insertion file exits with 1 (Failed), not 2, because the option itself was well
        // formed.
        if (!readEntries(parser.value(QStringLiteral("words")), false, s.entries, error))
            return fail(error, Failed);
    } else if (parser.isSet(QStringLiteral("phrases"))) {
        if (!readEntries(parser.value(QStringLiteral("phrases")), true, s.entries, error))
            return fail(error, Failed);
        // --sentences counts only for phrases; in the other modes it is ignored.
        s.afterSentences = parser.isSet(QStringLiteral("sentences"));
    } else {
        // --start and --increment default to "0" and "1" in `setUp`, so both are always present
        // here. An increment of 0 passes this check.
        if (!digitsValue(parser.value(QStringLiteral("start")), 3, s.startingAt))
            return fail(QStringLiteral("--start takes a whole number from 0 to 999"), Usage);
        if (!digitsValue(parser.value(QStringLiteral("increment")), 3, s.increment))
            return fail(QStringLiteral("--increment takes a whole number from 0 to 999"), Usage);
        // Longer texts are cut to their first 50 characters, not refused.
        s.before = parser.value(QStringLiteral("before")).left(50);
        s.after = parser.value(QStringLiteral("after")).left(50);
        s.withoutLineBreak = !parser.isSet(QStringLiteral("lines"));
    }
    // Without --seed each run draws a new seed, so --random output can differ between runs. Any
    // value `toUInt` parses, from 0 to 4294967295, is accepted.
    quint32 seed = QRandomGenerator::global()->generate();
    if (parser.isSet(QStringLiteral("seed"))) {
        bool ok = false;
        seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok)
            return fail(QStringLiteral("--seed is a whole number from 0 to 4294967295"), Usage);
    }

    const std::optional<DocumentText> doc = readDocumentText(files.first(), error);
    if (!doc)
        return fail(error, Failed);
    // --html can only turn web handling on. A file already detected as a web page stays one.
    s.web = doc->web || parser.isSet(QStringLiteral("html"));
    QRandomGenerator random(seed);
    const InsertionResult result = runInsertion(doc->text, s, random);
    if (!writeToolResult(parser.value(QStringLiteral("output")), *doc, result.steps, result.text, error))
        return fail(error, Failed);
    // Inserting nothing is a warning, not an error: the output is still written and the exit code
    // stays 0.
    if (result.insertions == 0)
        err() << "wordvane-cli insert: nothing was inserted: the document has fewer than " << s.every
              << (s.mode == InsertMode::Phrases ? (s.afterSentences ? " sentences" : " paragraphs") : " words") << Qt::endl;
    return Ok;
}

} // namespace wv::cli
