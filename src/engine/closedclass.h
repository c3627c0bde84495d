#pragma once
// Closed-class words: articles, pronouns, prepositions, conjunctions,
// auxiliaries and the small adverbs and particles that hold a sentence
// together. A synonym for one of them is always a different sentence
// ("not" -> "non", "here" -> "Hera"), so the fitted run never replaces them.

#include <QStringView>

namespace wv {

enum class FitLanguage { English, Spanish };

// True for a closed-class word of the language, compared without regard to case.
bool isClosedClassWord(QStringView word, FitLanguage language);

// Broad words whose sense comes from the construction around them ("see",
// "turn", "happen", "thing"): fine where the writer put them, almost never the
// same meaning when brought in for another word ("met" -> "seen", "become" ->
// "turn"), nor replaced by a narrower one ("saw" -> "watched", "meant" ->
// "intended"). English only; any inflection.
bool isBroadWord(QStringView word);

} // namespace wv
