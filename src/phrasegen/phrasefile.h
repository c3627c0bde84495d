#pragma once
// Phrase files (.pgf): ten word columns stored one row per line, every field
// followed by a comma, read back with the delimited-field rule. The same
// rule reads the paragraph generator's temporary lists and subsets, so the
// reader streams and never holds a file whole.

#include <QFile>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

namespace wv {

inline constexpr int PhraseColumnCount = 10;
// Stands for "no word in this place" in a column.
inline constexpr const char16_t* BlankToken = u"[-BLANK-]";
// A comma inside an entry is stored as the character of code 254.
inline constexpr QChar PhraseCommaStandIn = QChar(0x00FE);

using PhraseColumns = std::array<QStringList, PhraseColumnCount>;

// The character appended to every generated phrase: one character or empty
// ("Null"). Shared by the phrase generator and the paragraph generator's
// runs; "." from program start until the phrase generator's box changes it.
QString EndCharacter();
void SetEndCharacter(const QString& end);

// Reads fields one after the other: a field ends at a comma or at the end of
// a line (CR LF, LF or CR), leading blanks are skipped, and a field that
// begins with a double quote runs to the next double quote (what follows it
// up to the delimiter is dropped). The text is UTF-8, or Windows-1252 when
// the file is not valid UTF-8.
class DelimitedFieldReader
{
public:
    DelimitedFieldReader();
    ~DelimitedFieldReader();
    DelimitedFieldReader(const DelimitedFieldReader&) = delete;
    DelimitedFieldReader& operator=(const DelimitedFieldReader&) = delete;

    // False with a reason when the file cannot be read.
    bool open(const QString& path, QString* error = nullptr);
    // Reads from a text held in memory (tests, small inputs).
    void setText(const QString& text);
    void close();

    // True when nothing but blanks and line ends is left.
    bool atEnd();
    // The next field, or nothing when the input is exhausted. A read error
    // on the file also ends the input; error() tells it apart.
    std::optional<QString> next();
    QString error() const { return m_error; }

    // Starts again from the first field (a subset read to its end is read
    // again when repetition is allowed).
    bool rewind();

private:
    bool fill();
    int peek();
    int take();

    QFile m_file;
    std::optional<QStringDecoder> m_decoder;
    bool m_windows1252 = false;
    bool m_fromFile = false;
    QString m_memory;
    QString m_buffer;
    qsizetype m_pos = 0;
    bool m_eof = true;
    QString m_error;
};

// The window's reader: every row gives up to ten entries, empty fields are
// skipped so each column comes back compact in file order, code-254
// characters become commas again. A file that ends in the middle of a row
// fails; the columns keep what was read up to there.
bool readPhraseFile(const QString& path, PhraseColumns& columns, QString* error = nullptr);

// Writes R lines, R the longest column: line r holds the r-th entry of every
// column (empty where a column is shorter), each followed by a comma, with
// CR LF after the line; commas inside entries are stored as code 254.
// Replaces the file atomically. False with a reason on failure.
bool writePhraseFile(const QString& path, const PhraseColumns& columns, QString* error = nullptr);

// A phrase file read positionally, for the paragraph generator: an empty
// field leaves an empty cell, code-254 characters stay as they are.
struct SeedGrid
{
    QList<std::array<QString, PhraseColumnCount>> rows;

    // Cells from row 0 down to, not including, the first empty cell.
    int columnLength(int column) const;
    // Columns (of the ten) whose length is at least 2.
    int seedColumnCount() const;
    // Product of the lengths of columns 0 to k-1 (1 when k is 0), k the seed
    // column count; saturates at the largest value a 64-bit count holds.
    quint64 maxPhrases() const;
};

// Same failure rule as readPhraseFile; the grid keeps the whole rows read.
bool readSeedGrid(const QString& path, SeedGrid& grid, QString* error = nullptr);

} // namespace wv
