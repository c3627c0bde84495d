// Readers of the models wordvane-lm converts: ARPA text and the sphinxbase
// trie binary that Debian's pocketsphinx-en-us ships.

#include "engine/languagemodel.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace wv {

// Reads line by line, tracking which "\n-grams:" section it is in; unigram lines add words, and
// bigram and trigram lines turn their words into ids with idOf, so each word must already have
// come as a unigram. Any malformed line stops the read with a message that names its line number.
bool LanguageModelBuilder::readArpa(QIODevice& in, QString* error)
{
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    int section = 0; // n of the "\n-grams:" being read
    qint64 lineNumber = 0;
    while (!in.atEnd()) {
        const QByteArray line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty())
            continue;
        if (line.startsWith('\\')) {
            if (line == "\\end\\")
                break;
            // Any other backslash line, such as "\data\", sets section to 0 so the lines after it
            // are skipped until the next n-gram header.
            section = 0;
            if (line.endsWith("-grams:"))
                section = line.mid(1, line.size() - 8).toInt();
            if (line.endsWith("-grams:") && (section < 1 || section > 3))
                return fail(QStringLiteral("line %1: only models of order 1 to 3 are read").arg(lineNumber));
            continue;
        }
        if (section == 0)
            continue; // the \data\ counts and any text before them
        const QList<QByteArray> f = line.simplified().split(' ');
        // A line holds the probability, then section words, then an optional back-off; the bigram
        // line "-1.2 of the -0.3" has 4 fields, which is section + 2.
        if (f.size() < section + 1 || f.size() > section + 2)
            return fail(QStringLiteral("line %1: not a %2-gram").arg(lineNumber).arg(section));
        bool ok = false;
        const float prob = f[0].toFloat(&ok);
        if (!ok)
            return fail(QStringLiteral("line %1: no probability").arg(lineNumber));
        float backoff = 0.0f;
        if (f.size() == section + 2) {
            backoff = f[section + 1].toFloat(&ok);
            if (!ok)
                return fail(QStringLiteral("line %1: no back-off weight").arg(lineNumber));
        }
        if (section == 1) {
            // A unigram given twice keeps the values of its first line, because addWord does so.
            addWord(f[1], prob, backoff);
            continue;
        }
        quint32 ids[3];
        for (int k = 0; k < section; ++k) {
            const qint32 id = idOf(f[1 + k]);
            if (id < 0)
                return fail(QStringLiteral("line %1: %2 is no unigram").arg(lineNumber).arg(QString::fromUtf8(f[1 + k])));
            ids[k] = quint32(id);
        }
        if (section == 2)
            addBigram(ids[0], ids[1], prob, backoff);
        else
            addTrigram(ids[0], ids[1], ids[2], prob);
    }
    if (m_words.empty())
        return fail(QStringLiteral("no unigrams"));
    return true;
}

namespace {

// Fields packed at any bit offset, little-endian, as the trie stores them.
struct BitReader {
    const uchar* data;
    qint64 size;
    // Copies up to 8 bytes from the field's first byte, shifts out the bits before it and masks to
    // the width; for bit 13 and width 4 that is byte 1, shifted by 5. Near the end fewer bytes are
    // copied into the zeroed word, and a field starting past the end reads as 0.
    quint32 read(quint64 bit, int bits) const
    {
        const qint64 byte = qint64(bit >> 3);
        if (byte >= size)
            return 0;
        quint64 v = 0;
        std::memcpy(&v, data + byte, size_t(std::min<qint64>(8, size - byte)));
        v = qFromLittleEndian(v);
        return quint32((v >> (bit & 7)) & ((quint64(1) << bits) - 1));
    }
};

// The smallest width whose range goes past max: 5 needs 3 bits (8 > 5), 8 needs 4, and 0 needs
// none.
int requiredBits(quint32 max)
{
    int bits = 0;
    while (bits < 32 && (quint64(1) << bits) <= max)
        ++bits;
    return bits;
}

} // namespace

// Reads the whole file and walks it in order: the header, the order byte, three counts, the
// quantizer, the unigram records, the bigram and trigram bit arrays, then the NUL-separated words.
// The trie's ids are shifted past any words the builder already holds.
bool LanguageModelBuilder::readSphinxTrie(const QString& path, QString* error)
{
    const auto fail = [error, &path](const QString& message) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, message);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open"));
    const QByteArray all = file.readAll();
    const auto* d = reinterpret_cast<const uchar*>(all.constData());
    const qint64 size = all.size();
    static const char header[] = "Trie Language Model";
    const qint64 headerSize = qint64(std::strlen(header));
    // The header must be followed by at least the order byte.
    if (size < headerSize + 1 || std::memcmp(d, header, size_t(headerSize)) != 0)
        return fail(QStringLiteral("not a sphinxbase trie model"));
    qint64 at = headerSize;
    const int order = d[at++];
    if (order != 3)
        return fail(QStringLiteral("only trigram models are read"));
    quint32 counts[3];
    if (size < at + 12)
        return fail(QStringLiteral("cut short"));
    for (quint32& c : counts) {
        c = qFromLittleEndian<quint32>(d + at);
        at += 4;
    }
    // Quantizer: a 4-byte word, then 2^16 bigram probs, 2^16 bigram back-offs
    // and 2^16 trigram probs. Values are natural logs in base 1.0001.
    constexpr qint64 Bins = 65536;
    at += 4;
    const qint64 quantAt = at;
    at += 3 * Bins * 4;
    const qint64 unigramsAt = at;
    const quint32 vocab = counts[0];
    // One record more than the vocabulary: the last record's next field ends the bigram range of
    // the last word.
    at += (qint64(vocab) + 1) * 12;
    const int wordBits = requiredBits(vocab);
    const int nextBits = requiredBits(counts[2]);
    // A bigram entry is the history word, a 16-bit back-off code, a 16-bit probability code and
    // the index of its first trigram.
    const int middleBits = wordBits + 32 + nextBits;
    const int longestBits = wordBits + 16;
    // One entry more than the count, rounded up to bytes, plus 8 spare bytes; 10 bigrams of 20
    // bits take (11 * 20 + 7) / 8 + 8 = 35 bytes.
    const qint64 middleBytes = ((1 + qint64(counts[1])) * middleBits + 7) / 8 + 8;
    const qint64 longestBytes = ((1 + qint64(counts[2])) * longestBits + 7) / 8 + 8;
    const qint64 middleAt = at;
    const qint64 longestAt = middleAt + middleBytes;
    at = longestAt + longestBytes;
    if (size < at + 4)
        return fail(QStringLiteral("cut short"));
    const qint32 textBytes = qFromLittleEndian<qint32>(d + at);
    at += 4;
    if (textBytes < 0 || size < at + textBytes)
        return fail(QStringLiteral("cut short"));
    // Splitting on NUL can leave an empty piece after the last word, so only too few pieces is
    // refused.
    const QList<QByteArray> words = all.mid(at, textBytes).split('\0');
    if (quint32(words.size()) < vocab)
        return fail(QStringLiteral("fewer words than unigrams"));

    // Multiplying by log10(1.0001) turns a base-1.0001 value into log10: -23026 becomes about
    // -1.0.
    const double toLog10 = std::log10(1.0001);
    // Table 0 holds bigram probabilities, 1 bigram back-offs and 2 trigram probabilities.
    const auto quant = [&](int table, quint32 code) {
        float v;
        std::memcpy(&v, d + quantAt + (table * Bins + code) * 4, 4);
        return float(qFromLittleEndian(v) * toLog10);
    };
    struct Unigram {
        float prob, backoff;
        quint32 next;
    };
    const auto unigram = [&](quint32 i) {
        Unigram u;
        std::memcpy(&u, d + unigramsAt + qint64(i) * 12, 12);
        return u;
    };
    const qsizetype firstId = qsizetype(m_words.size());
    for (quint32 i = 0; i < vocab; ++i) {
        const Unigram u = unigram(i);
        // addWord returns an earlier id when the word is already known, so a mismatch means a
        // duplicate.
        if (addWord(words[i], float(u.prob * toLog10), float(u.backoff * toLog10)) != quint32(firstId + i))
            return fail(QStringLiteral("a word given twice: %1").arg(QString::fromUtf8(words[i])));
    }
    // The trie is kept backwards: under each word its histories. A bigram
    // entry (word h under w) holds P(w | h) and the back-off of "h w"; a
    // trigram entry (u under that) holds P(w | u h).
    const BitReader middle{d + middleAt, middleBytes};
    const BitReader longest{d + longestAt, longestBytes};
    // The extra record's next field is the number of bigram entries in use, and that entry's next
    // field gives the number of trigram entries.
    const quint32 middleCount = unigram(vocab).next;
    if (middleCount > counts[1] + 1)
        return fail(QStringLiteral("bigram pointers out of range"));
    const auto middleNext = [&](quint32 j) { return middle.read(quint64(j) * middleBits + wordBits + 32, nextBits); };
    const quint32 longestCount = middleNext(middleCount);
    if (longestCount > counts[2] + 1)
        return fail(QStringLiteral("trigram pointers out of range"));
    for (quint32 w = 0; w < vocab; ++w) {
        // The bigrams under w are the entries from its own next field up to the next word's.
        const quint32 begin = unigram(w).next, end = unigram(w + 1).next;
        if (begin > end || end > middleCount)
            return fail(QStringLiteral("bigram pointers out of order"));
        for (quint32 j = begin; j < end; ++j) {
            const quint64 bit = quint64(j) * middleBits;
            const quint32 h = middle.read(bit, wordBits);
            const quint32 backoffCode = middle.read(bit + wordBits, 16);
            const quint32 probCode = middle.read(bit + wordBits + 16, 16);
            if (h >= vocab)
                return fail(QStringLiteral("a bigram of no word"));
            // The entry sits under the predicted word w, so h is the history: it is stored as the
            // bigram "h w".
            addBigram(quint32(firstId) + h, quint32(firstId) + w, quant(0, probCode), quant(1, backoffCode));
            const quint32 tb = middleNext(j), te = middleNext(j + 1);
            if (tb > te || te > longestCount)
                return fail(QStringLiteral("trigram pointers out of order"));
            for (quint32 k = tb; k < te; ++k) {
                const quint64 lbit = quint64(k) * longestBits;
                const quint32 u = longest.read(lbit, wordBits);
                if (u >= vocab)
                    return fail(QStringLiteral("a trigram of no word"));
                // Trigram entries under "h w" hold only the oldest word u, giving "u h w".
                addTrigram(quint32(firstId) + u, quint32(firstId) + h, quint32(firstId) + w,
                           quant(2, longest.read(lbit + wordBits, 16)));
            }
        }
    }
    return true;
}

} // namespace wv
