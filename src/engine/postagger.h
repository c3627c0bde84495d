#pragma once
// Part-of-speech tagging in context: a greedy averaged perceptron whose model
// is a small data file made from a tagged English corpus. The engine asks it
// which word class and inflection a word has in its sentence, so that a
// synonym is only offered where it reads as the same kind of word.

#include "engine/postag.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace wv {

class PosTagger {
public:
    PosTagger();
    ~PosTagger();
    PosTagger(const PosTagger&) = delete;
    PosTagger& operator=(const PosTagger&) = delete;

    // A model in the binary format the training script writes. False for a
    // damaged or foreign file; the tagger is then not loaded.
    bool loadModel(const QByteArray& data);
    bool isLoaded() const;

    // One tag per word of one sentence; words are plain words without
    // surrounding punctuation ("don't", "U.S.", "well-known" stay whole).
    QList<PosTag> tagSentence(const QList<QStringView>& words) const;

    // One tag per document token as TokenizeDocument cuts them (punctuation
    // still attached, sentences ending at ". ? !" and line breaks): the tag
    // of the word the token holds; Punct for a token with no letter or digit,
    // Unknown for markup when html is set. Linear in the text.
    QList<PosTag> tagDocumentTokens(const QStringList& tokens, bool html = false) const;
    // The same, asking keepGoing(tokens done) every few thousand tokens;
    // empty when it said no.
    QList<PosTag> tagDocumentTokens(const QStringList& tokens, bool html,
                                    const std::function<bool(qsizetype done)>& keepGoing) const;
    // The same over views into the document (no copy of each token).
    QList<PosTag> tagDocumentViews(const QList<QStringView>& tokens, bool html,
                                   const std::function<bool(qsizetype done)>& keepGoing = {}) const;
    // True when tagging starts afresh after this token (outside web source):
    // the tokens after it get the same tags whether or not the tokens before
    // it are tagged in the same call. Lets a document be tagged in parts.
    bool restartsAfter(QStringView token) const;

    // The bundled English model; a tagger that is not loaded when the model
    // is missing or damaged.
    static const PosTagger& english();

private:
    struct Model;
    Model* m_model = nullptr;
};

} // namespace wv
