#pragma once
// What the automatic run chooses from for an entry at a grade, shared with
// the generators that choose as it does.

#include "synonyms/synonymschema.h"

#include <QString>
#include <QStringList>

namespace wv {

// Each once, without word-class tags and with apostrophes as written: the
// grade's first two slots and asigna_word's candidates. The fit judges these.
QStringList gradeChoices(const SynonymEntry& entry, int grade, const QString& word);

} // namespace wv
