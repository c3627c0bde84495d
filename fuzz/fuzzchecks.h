#pragma once
// What each fuzz target checks of one input, shared by the fuzzers and the
// regression test that replays their corpora and findings. Each returns what
// went wrong, or an empty text.

#include <QByteArray>
#include <QString>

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
// The delinker: the first byte picks the modes, then come the settings
// file's text, a NUL and the page. The settings file reads back as written;
// each pass's edits, applied in turn, make its result (toolchecks.cpp).
QString checkDelinker(const QByteArray& bytes);

} // namespace wvfuzz
