#pragma once
// What each fuzz target checks of one input, shared by the fuzzers and the
// regression test that replays their corpora and findings. Each returns what
// went wrong, or an empty text.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace wvfuzz {

// Text-file decoding, tokenizing and the lookup form.
QString checkTextDecoding(const QByteArray& bytes);
// The settings file parser and writer.
QString checkSettingsParser(const QByteArray& bytes);
// The MyThes reader and the mapping onto database entries.
QString checkThesaurusReader(const QByteArray& bytes);
// The automatic run: the first byte picks the options, the rest is the
// text. Uses a small synonym database made on first use.
QString checkAutorun(const QByteArray& bytes);
// The part-of-speech model loader: the input as it is and with its checksum
// made right (so the checks behind it are reached); a model it takes must
// tag without fault.
QString checkPosTaggerModel(const QByteArray& bytes);
// The paragraph generator's mix: the first byte picks the method, the
// repetition, the interval, the delimiter and the end character, the rest is
// a phrase file mixed with a small fixed one.
QString checkPhraseMix(const QByteArray& bytes);
// The phrase file readers and writer, and a run over what they read.
QString checkPhraseFile(const QByteArray& bytes);
// The web page reader of the content generator and the paragraph steps the
// picked text goes through.
QString checkHtmlBodyText(const QByteArray& bytes);

// The spreadsheet readers (sheetchecks.cpp). The first byte's low bit: 0 the
// rest is the file as it is; 1 the rest is cut at NUL bytes into the XML
// parts, packed into a container the reader accepts, so the fuzzer reaches
// the XML readers.
QString checkXlsxReader(const QByteArray& bytes);
QString checkOdsReader(const QByteArray& bytes);
// The .xls reader (FreeXL) on the bytes as a file.
QString checkXlsReader(const QByteArray& bytes);
// The .csv reader.
QString checkCsvReader(const QByteArray& bytes);

// A zip container of the parts (name, bytes), stored uncompressed unless
// deflate: what the fuzzers pack and the tests make sheets with.
QByteArray zipArchive(const QList<std::pair<QString, QByteArray>>& parts, bool deflate = false);
// Sheets of the rows (cells A, B, ...; an empty text leaves the cell out).
QByteArray xlsxOf(const QList<QStringList>& rows);
QByteArray odsOf(const QList<QStringList>& rows);
// The delinker: the first byte picks the modes, then come the settings
// file's text, a NUL and the page. The settings file reads back as written;
// each pass's edits, applied in turn, make its result (toolchecks.cpp).
QString checkDelinker(const QByteArray& bytes);

} // namespace wvfuzz
