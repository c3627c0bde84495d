#pragma once
// Reader for MyThes thesaurus files (the th_*_v2.dat files of the Debian
// mythes-* packages): the first line names the encoding, then each head word
// "word|count" is followed by count meaning lines "(pos)|term|term (marker)|...".
// The reader keeps the terms a synonym database can use and says how close
// each one is; antonyms and terms it cannot place are left out here.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <stdexcept>
#include <vector>

namespace wv {

// How close a term stands to the head word's meaning.
enum class ThesaurusRelation {
    Synonym, // listed without marker
    Similar, // "(similar term)", figurative, idiomatic or uncommon usage
    Related, // "(related term)", "(generic term)" and other broader terms
};

struct ThesaurusTerm {
    QString text; // without its marker
    ThesaurusRelation relation = ThesaurusRelation::Synonym;
};

struct ThesaurusMeaning {
    QString partOfSpeech; // "noun", "adj", "m.", or empty for "-"
    std::vector<ThesaurusTerm> terms;
};

struct ThesaurusEntry {
    QString head;
    std::vector<ThesaurusMeaning> meanings;
};

class ThesaurusError : public std::runtime_error {
public:
    explicit ThesaurusError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// What a term's trailing "(marker)" makes of it.
enum class TermMarkerKind { Keep, Drop };
struct TermMarker {
    TermMarkerKind kind = TermMarkerKind::Drop;
    ThesaurusRelation relation = ThesaurusRelation::Synonym;
};
// Known markers of the English and Spanish files; anything else (antonyms,
// vulgar usage, clarifications such as "(de la nariz)") drops the term.
TermMarker classifyTermMarker(QStringView marker);

// Trimmed, with inner runs of white space made one blank (as
// QString::simplified), without copying twice when there is nothing to do.
QString simplifiedText(QStringView text);

// Parses a whole file's bytes. sourceName goes into error messages.
// Throws ThesaurusError for an unknown encoding or a malformed line.
std::vector<ThesaurusEntry> readMythes(const QByteArray& data, const QString& sourceName = QString());
// Reads a file; throws ThesaurusError also when it cannot be read.
std::vector<ThesaurusEntry> readMythesFile(const QString& path);

} // namespace wv
