#pragma once
// Remove Bold and Remove Tags work on the document's Rich Text Format source
// as text. They match whole control words, so that "\b" never eats into
// "\blue" of the colour table or leaves a stray "0" of "\b0" in the text.

#include <QByteArray>
#include <QString>

namespace wv {

// Remove Bold, first half: every "\b0 " becomes a blank, then every "\b" goes
// (a "\b" control word with any parameter gives way to its delimiting blank).
QByteArray removeBoldMarks(const QByteArray& rtf);

// Remove Bold, second half: every two adjacent blanks become one, in one pass
// from the left (three blanks become two).
QString collapseDoubleBlanks(const QString& text);

// Remove Tags, first pass: every "\cf1\b " and every "\cf0\b0 " removed.
QByteArray removeTagMarks(const QByteArray& rtf);
// Remove Tags, second pass (on the source read back): every remaining "\cf1\b" removed.
QByteArray removeRemainingTagMarks(const QByteArray& rtf);

} // namespace wv
