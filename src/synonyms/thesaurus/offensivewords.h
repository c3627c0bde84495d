#pragma once
// Words the bundled databases never hold. The engine inserts synonyms into a
// user's text without asking, and the thesauri list slurs and profanities as
// plain synonyms (for "Italian", "blunder", "español" ...), which no writer
// wants to find in their document. Words that are also harmless in another
// sense (cock, ass, zorra) are left out too: the thesaurus cannot say which
// sense a term has, and losing one harmless synonym costs little.

#include <QStringView>

namespace wv {

// True when one of the words of text (split at blanks and hyphens) is on the
// list, or a word contains one of the few stems that are never harmless.
// Letter case is ignored.
bool isOffensiveTerm(QStringView text);

} // namespace wv
