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

} // namespace wv
