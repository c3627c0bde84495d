#pragma once
// A trigram language model of English, to tell whether a word reads naturally
// between its neighbours ("happen to mean" against "happen meaning"). The file
// (made at build time by wordvane-lm from Debian's pocketsphinx-en-us model)
// is memory-mapped as it is: hash tables of quantized log-probabilities, so
// opening it costs no parsing and a look-up is a probe or two.

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <vector>

namespace wv {

class LanguageModel {
public:
    LanguageModel();
    ~LanguageModel();
    LanguageModel(const LanguageModel&) = delete;
    LanguageModel& operator=(const LanguageModel&) = delete;

    // Maps the file; false (and not loaded) for a missing, damaged or foreign one.
    bool open(const QString& path);
    bool isLoaded() const { return m_count > 0; }
    int wordCount() const { return int(m_count); }

    // The word's id (lower-case look-up), or -1 when the model lacks it.
    qint32 wordId(QStringView word) const;
    qint32 sentenceStart() const { return m_bos; }
    qint32 sentenceEnd() const { return m_eos; }

    // log10 P(w | u v) with back-off; u and v may be -1 (no such history).
    // A word the model lacks (-1) scores as the rarest word.
    float logProb(qint32 w, qint32 v, qint32 u) const;
    // True when the model saw the pair "h w" (it has a bigram for it).
    bool hasBigram(qint32 h, qint32 w) const;

    // Sum of log10 P over words, each after the two before it; history holds
    // the two words before the first (-1 where there are none).
    float sequenceLogProb(qint32 history2, qint32 history1, const qint32* words, int count) const;

    // The bundled English model, opened on first use; not loaded when the file
    // is in no data folder.
    static const LanguageModel& english();

    // The log10 probability a word the model lacks gets.
    static constexpr float UnknownLogProb = -8.0f;

private:
    struct WordEntry {
        quint32 textOffset;
        quint16 textLength;
        quint16 reserved;
    };
    static_assert(sizeof(WordEntry) == 8);

    void release();
    qint64 findSlot(const quint32* keys, quint32 slotCount, quint64 hash) const;
    bool bigram(qint32 h, qint32 w, float* prob, float* backoff) const;

    QFile m_file;
    const uchar* m_map = nullptr;
    quint32 m_count = 0;
    qint32 m_bos = -1, m_eos = -1;
    const float* m_tables = nullptr; // 5 x 256 decoded values
    const quint8* m_unigrams = nullptr; // prob code, back-off code
    const WordEntry* m_entries = nullptr;
    const char* m_text = nullptr;
    const quint32* m_wordTable = nullptr;
    quint32 m_wordMask = 0;
    const quint32* m_bigramKeys = nullptr;
    const quint8* m_bigramValues = nullptr;
    quint32 m_bigramSlots = 0;
    const quint32* m_trigramKeys = nullptr;
    const quint8* m_trigramValues = nullptr;
    quint32 m_trigramSlots = 0;
};

// Collects a model's n-grams (log10 values) and writes the file the model maps.
class LanguageModelBuilder {
public:
    // The word's id; a word given twice keeps its first values.
    quint32 addWord(const QByteArray& word, float logProb, float backoff);
    qint32 idOf(const QByteArray& word) const;
    void addBigram(quint32 h, quint32 w, float logProb, float backoff);
    void addTrigram(quint32 u, quint32 v, quint32 w, float logProb);

    qsizetype wordCount() const { return qsizetype(m_words.size()); }
    qsizetype bigramCount() const { return qsizetype(m_bigrams.size()); }
    qsizetype trigramCount() const { return qsizetype(m_trigrams.size()); }

    // An ARPA text model of order 1 to 3.
    bool readArpa(QIODevice& in, QString* error);
    // A sphinxbase trie binary ("Trie Language Model") of order 3.
    bool readSphinxTrie(const QString& path, QString* error);

    bool write(const QString& path, QString* error) const;

private:
    struct Unigram {
        QByteArray word;
        float prob, backoff;
    };
    struct Bigram {
        quint32 h, w;
        float prob, backoff;
    };
    struct Trigram {
        quint32 u, v, w;
        float prob;
    };
    std::vector<Unigram> m_words;
    QHash<QByteArray, quint32> m_ids;
    std::vector<Bigram> m_bigrams;
    std::vector<Trigram> m_trigrams;
};

// "lm-en.bin".
QString englishLanguageModelFileName();

} // namespace wv
