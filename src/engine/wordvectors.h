#pragma once
// Word vectors that say how close two words are in meaning and how well a word
// fits the words around it. The file (made by data/vectors/make-wordvectors.py
// from GloVe vectors) is memory-mapped as it is: one signed byte per dimension
// and a scale per word, so opening it costs no parsing and the pages a run
// never reads are never loaded.

#include <QFile>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>

namespace wv {

class WordVectors {
public:
    static constexpr int Dimensions = 100;
    using Vector = std::array<float, Dimensions>;

    WordVectors();
    ~WordVectors();
    WordVectors(const WordVectors&) = delete;
    WordVectors& operator=(const WordVectors&) = delete;

    // Maps the file; false (and not loaded) for a missing, damaged or foreign one.
    bool open(const QString& path);
    bool isLoaded() const { return m_count > 0; }
    int wordCount() const { return int(m_count); }

    // The word's entry (lower-case lookup), or -1 when it has no vector.
    int find(QStringView word) const;
    // The word's place in the frequency order of the source (0: the most
    // common); -1 for an entry that is not one.
    int rank(int entry) const;
    // Cosine similarity of two entries; 0 when either is not one.
    float cosine(int a, int b) const;
    // sum += vector of entry (unit length), times weight.
    void addTo(Vector& sum, int entry, float weight = 1.0f) const;
    // Cosine of the entry with any vector (0 for a zero vector).
    float cosine(int entry, const Vector& v) const;
    // The entry's (unit) vector times v: the cosine when v has unit length.
    float dot(int entry, const Vector& v) const;

    // The bundled English vectors, opened on first use; not loaded when the
    // file is in no data folder.
    static const WordVectors& english();

private:
    struct Entry {
        quint32 textOffset;
        quint16 textLength;
        quint16 reserved;
        float scale;
        quint32 rank;
    };
    static_assert(sizeof(Entry) == 16);

    QByteArrayView wordAt(quint32 i) const;

    QFile m_file;
    const uchar* m_map = nullptr;
    quint32 m_count = 0;
    const Entry* m_entries = nullptr;
    const qint8* m_vectors = nullptr;
    const char* m_text = nullptr;
    const quint32* m_table = nullptr; // entry numbers by hash of the word
    quint32 m_tableMask = 0;
    static constexpr quint32 Empty = 0xffffffffu;
};

// "wordvectors-en.bin".
QString englishWordVectorsFileName();

} // namespace wv
