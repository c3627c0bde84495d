/*
 * Reads and writes phrase files: text rows of ten comma-ended fields, one per word column, where
 * commas inside entries are swapped for PhraseCommaStandIn. DelimitedFieldReader streams a file in
 * 64 KiB chunks, or reads a string, and next hands out one field at a time; readRow groups ten
 * fields into a row. readPhraseFile gathers each column's non-empty fields, and readSeedGrid keeps
 * whole rows for SeedGrid to measure. Writing goes through QSaveFile, so a failed save leaves the
 * old file in place.
 */
#include "phrasefile.h"

#include "shell/services.h"

#include <QSaveFile>
#include <limits>

namespace wv {

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// The function-local static is built on first use, so EndCharacter works at any point and starts
// as a full stop.
QString& endCharacterValue()
{
    static QString value = QStringLiteral(".");
    return value;
}

} // namespace

QString EndCharacter() { return endCharacterValue(); }
// Only the first character is kept: "!?" is stored as "!", and an empty string stays empty.
void SetEndCharacter(const QString& end) { endCharacterValue() = end.left(1); }

DelimitedFieldReader::DelimitedFieldReader() = default;
DelimitedFieldReader::~DelimitedFieldReader() = default;

bool DelimitedFieldReader::open(const QString& path, QString* error)
{
    close();
    m_file.setFileName(toFileSystemPath(path));
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = m_file.errorString();
        if (error)
            *error = m_error;
        return false;
    }
    // One pass to tell UTF-8 from Windows-1252 without holding the file.
    QStringDecoder probe(QStringConverter::Utf8);
    // The probe stops at the first invalid UTF-8 sequence. A file that decodes all the way
    // through, plain ASCII included, is read as UTF-8.
    while (!m_file.atEnd()) {
        const QByteArray chunk = m_file.read(ChunkSize);
        if (chunk.isEmpty() && m_file.error() != QFileDevice::NoError)
            break;
        const QString decoded = probe.decode(chunk); // the conversion is lazy
        Q_UNUSED(decoded);
        if (probe.hasError())
            break;
    }
    m_windows1252 = probe.hasError();
    // m_fromFile must be set before rewind, which seeks the file and sets up the decoder only for
    // file input.
    m_fromFile = true;
    if (!rewind()) {
        if (error)
            *error = m_error;
        return false;
    }
    return true;
}

void DelimitedFieldReader::setText(const QString& text)
{
    close();
    m_memory = text;
    m_fromFile = false;
    rewind();
}

void DelimitedFieldReader::close()
{
    if (m_file.isOpen())
        m_file.close();
    m_decoder.reset();
    m_memory.clear();
    m_buffer.clear();
    m_pos = 0;
    m_eof = true;
    m_error.clear();
}

bool DelimitedFieldReader::rewind()
{
    m_pos = 0;
    m_error.clear();
    if (!m_fromFile) {
        m_buffer = m_memory;
        m_eof = true;
        return true;
    }
    if (!m_file.seek(0)) {
        m_error = m_file.errorString();
        m_buffer.clear();
        m_eof = true;
        return false;
    }
    m_buffer.clear();
    m_eof = false;
    if (!m_windows1252)
        m_decoder.emplace(QStringConverter::Utf8);
    return true;
}

bool DelimitedFieldReader::fill()
{
    // This loops because a chunk can decode to an empty string when the UTF-8 decoder holds all of
    // its bytes as an unfinished sequence. An empty read ends the input and records an error only
    // when the device reports one.
    while (m_pos >= m_buffer.size()) {
        if (m_eof)
            return false;
        const QByteArray chunk = m_file.read(ChunkSize);
        if (chunk.isEmpty()) {
            if (m_file.error() != QFileDevice::NoError)
                m_error = m_file.errorString();
            m_eof = true;
            return false;
        }
        m_buffer = m_windows1252 ? decodeWindows1252(chunk) : QString(m_decoder->decode(chunk));
        m_pos = 0;
    }
    return true;
}

int DelimitedFieldReader::peek()
{
    if (!fill())
        return -1;
    return m_buffer.at(m_pos).unicode();
}

int DelimitedFieldReader::take()
{
    const int c = peek();
    if (c >= 0)
        ++m_pos;
    return c;
}

bool DelimitedFieldReader::atEnd()
{
    // Blanks and line ends are consumed while looking, so trailing blank lines do not make an
    // extra row.
    for (;;) {
        const int c = peek();
        if (c < 0)
            return true;
        if (!isBlank(c) && c != '\r' && c != '\n')
            return false;
        take();
    }
}

std::optional<QString> DelimitedFieldReader::next()
{
    int c = peek();
    while (isBlank(c)) {
        take();
        c = peek();
    }
    if (c < 0)
        return std::nullopt;

    QString field;
    // A CR followed by LF counts as one line end; otherwise the leftover LF would start an empty
    // field.
    const auto endOfLine = [this](int ch) {
        if (ch == '\r' && peek() == '\n')
            take();
    };
    // A quoted field keeps everything up to the next quote, commas and line breaks included; an
    // unclosed quote reads to the end of input.
    if (c == '"') {
        take();
        for (c = take(); c >= 0 && c != '"'; c = take())
            field.append(QChar(c));
        // Whatever stands between the closing quote and the delimiter is dropped.
        for (c = take(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = take()) {
        }
        endOfLine(c);
        return field;
    }
    // Unquoted fields keep inner and trailing blanks, since only leading ones were skipped: in "a
    // b ,c" the first field is "a b ".
    for (c = take(); c >= 0 && c != ',' && c != '\r' && c != '\n'; c = take())
        field.append(QChar(c));
    endOfLine(c);
    return field;
}

namespace {

// Reads one row of ten fields and the empty one after the tenth comma. A
// row whose last line end is missing still counts; one that stops before its
// tenth field does not.
bool readRow(DelimitedFieldReader& reader, std::array<QString, PhraseColumnCount>& row, QString* error)
{
    for (int i = 0; i < PhraseColumnCount; ++i) {
        std::optional<QString> field = reader.next();
        if (!field) {
            if (error)
                *error = reader.error().isEmpty()
                             ? QStringLiteral("The phrase file ends in the middle of a row.")
                             : reader.error();
            return false;
        }
        row[i] = std::move(*field);
    }
    (void)reader.next();
    return true;
}

} // namespace

bool readPhraseFile(const QString& path, PhraseColumns& columns, QString* error)
{
    DelimitedFieldReader reader;
    if (!reader.open(path, error))
        return false;
    std::array<QString, PhraseColumnCount> row;
    while (!reader.atEnd()) {
        if (!readRow(reader, row, error))
            return false;
        for (int i = 0; i < PhraseColumnCount; ++i) {
            // Empty fields are padding for shorter columns and are skipped, so each column comes
            // back packed, appended after whatever columns already held.
            if (row[i].isEmpty())
                continue;
            row[i].replace(PhraseCommaStandIn, QLatin1Char(','));
            columns[i].append(row[i]);
        }
    }
    // A read error also ends the loop through atEnd, so it is checked here to keep it from passing
    // as a normal end.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return false;
    }
    return true;
}

bool writePhraseFile(const QString& path, const PhraseColumns& columns, QString* error)
{
    // The row count is the longest column, and shorter columns write empty fields. With columns of
    // 3 and 1 entries, the second row is the first column's entry followed by ten commas.
    qsizetype rows = 0;
    for (const QStringList& column : columns)
        rows = std::max(rows, column.size());

    QSaveFile file(toFileSystemPath(path));
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QString line;
    for (qsizetype r = 0; r < rows; ++r) {
        line.clear();
        for (const QStringList& column : columns) {
            if (r < column.size()) {
                QString entry = column.at(r);
                entry.replace(QLatin1Char(','), PhraseCommaStandIn);
                line += entry;
            }
            line += QLatin1Char(',');
        }
        line += QLatin1String("\r\n");
        // After a failed write the loop stops and commit reports the failure.
        if (file.write(line.toUtf8()) < 0)
            break;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

int SeedGrid::columnLength(int column) const
{
    int length = 0;
    // Counts cells from the top down to the first empty one: cells a, b, empty, c give 2.
    for (const auto& row : rows) {
        if (row[column].isEmpty())
            break;
        ++length;
    }
    return length;
}

int SeedGrid::seedColumnCount() const
{
    int k = 0;
    for (int c = 0; c < PhraseColumnCount; ++c) {
        if (columnLength(c) >= 2)
            ++k;
    }
    return k;
}

quint64 SeedGrid::maxPhrases() const
{
    const int k = seedColumnCount();
    quint64 product = 1;
    for (int c = 0; c < k; ++c) {
        const quint64 length = static_cast<quint64>(columnLength(c));
        // The check comes before the multiplication, so a product past the quint64 range returns
        // the maximum instead of wrapping; a zero length needs no check. Lengths 3 and 4 with k =
        // 2 give 12.
        if (length != 0 && product > std::numeric_limits<quint64>::max() / length)
            return std::numeric_limits<quint64>::max();
        product *= length;
    }
    return product;
}

bool readSeedGrid(const QString& path, SeedGrid& grid, QString* error)
{
    DelimitedFieldReader reader;
    if (!reader.open(path, error))
        return false;
    std::array<QString, PhraseColumnCount> row;
    while (!reader.atEnd()) {
        if (!readRow(reader, row, error))
            return false;
        grid.rows.append(row);
    }
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return false;
    }
    return true;
}

} // namespace wv
