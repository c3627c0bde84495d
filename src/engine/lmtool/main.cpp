// wordvane-lm: converts an n-gram language model (ARPA text, or the
// sphinxbase trie binary of Debian's pocketsphinx-en-us) into the file the
// sentence fit maps into memory. Run by the build; not installed.
//
//   wordvane-lm (--sphinx FILE | --arpa FILE) -o OUT
//   wordvane-lm --score MODEL "some words"   (log10 of each word after the two before)

#include "engine/languagemodel.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

// Scores words when --score is given; otherwise it converts one model and exits 0 on success, 1
// when a read or write fails and 2 on bad arguments.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wordvane-lm"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Converts an n-gram language model for the sentence fit."));
    parser.addHelpOption();
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("The file to write."),
                                          QStringLiteral("file"));
    const QCommandLineOption sphinxOption(QStringLiteral("sphinx"), QStringLiteral("A sphinxbase trie model (.lm.bin)."),
                                          QStringLiteral("file"));
    const QCommandLineOption arpaOption(QStringLiteral("arpa"), QStringLiteral("An ARPA text model."), QStringLiteral("file"));
    const QCommandLineOption scoreOption(QStringLiteral("score"), QStringLiteral("Score the words given with this converted model."),
                                         QStringLiteral("file"));
    parser.addOptions({outputOption, sphinxOption, arpaOption, scoreOption});
    parser.addPositionalArgument(QStringLiteral("words"), QStringLiteral("With --score: the words."));
    parser.process(app);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // --score is checked first, so -o, --sphinx and --arpa are ignored with it.
    if (parser.isSet(scoreOption)) {
        wv::LanguageModel model;
        if (!model.open(parser.value(scoreOption))) {
            err << "wordvane-lm: cannot open " << parser.value(scoreOption) << "\n";
            return 1;
        }
        // The first word is scored after the sentence start, with no word before that.
        qint32 u = -1, v = model.sentenceStart();
        float total = 0.0f;
        // Joining and splitting again accepts both one quoted argument and separate ones, and
        // drops empty pieces.
        const QStringList words = parser.positionalArguments().join(u' ').split(u' ', Qt::SkipEmptyParts);
        for (const QString& word : words) {
            // The literal "</s>" stands for the sentence end; a word the model lacks gets id -1,
            // which is printed as it is.
            const qint32 w = word == QLatin1String("</s>") ? model.sentenceEnd() : model.wordId(word);
            const float p = model.logProb(w, v, u);
            total += p;
            out << word << '\t' << w << '\t' << p << "\n";
            // Moves the two-word history on by one word.
            u = v;
            v = w;
        }
        out << "total\t" << total << "\n";
        return 0;
    }

    const QString output = parser.value(outputOption);
    // Both options being set, or neither, compares equal, so exactly one model source is required.
    if (output.isEmpty() || parser.isSet(sphinxOption) == parser.isSet(arpaOption)) {
        err << "wordvane-lm: give one model (--sphinx or --arpa) and the output file (-o).\n";
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    wv::LanguageModelBuilder builder;
    QString error;
    bool ok = false;
    if (parser.isSet(sphinxOption)) {
        ok = builder.readSphinxTrie(parser.value(sphinxOption), &error);
    } else {
        QFile in(parser.value(arpaOption));
        // On failure only error is set and ok stays false, so the message is printed below.
        if (!in.open(QIODevice::ReadOnly))
            error = QStringLiteral("cannot open %1").arg(in.fileName());
        else
            ok = builder.readArpa(in, &error);
    }
    // write runs only after a successful read, and error then holds the message from whichever
    // step failed.
    if (!ok || !builder.write(output, &error)) {
        err << "wordvane-lm: " << error << "\n";
        return 1;
    }
    out << "wordvane-lm: " << builder.wordCount() << " words, " << builder.bigramCount() << " bigrams, "
        << builder.trigramCount() << " trigrams in " << timer.elapsed() << " ms\n";
    return 0;
}
