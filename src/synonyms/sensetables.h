#pragma once
// The side tables of a bundled synonym database that SenseIndex reads: the
// thesaurus tool fills a SenseTables and writes it; the program only loads
// it. On disk each table is one zlib-packed blob of a flat array (table
// "sense_index", one row per array: little-endian 32-bit numbers, or the
// UTF-8 text pool), so loading is one query and a few copies.

#include "engine/postag.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace wv {

class Database;

// The inflection a Penn tag carries, the same for every word class.
enum class Inflection : quint8 {
    Base, Plural, Past, Participle, Gerund, ThirdPerson, Comparative, Superlative, Count
};
Inflection inflectionOf(PosTag tag);

// The form regular English spelling rules give ("stop"/Past -> "stoped":
// only a guess, which the tables correct where the language differs).
QString regularForm(const QString& base, Inflection kind);

struct SenseTables {
    struct Entry {
        QString lemma; // lower case; several words separated by single blanks
        WordClass wordClass = WordClass::Noun;
        std::array<QStringList, 3> offers; // 100 %, 80 %, 60 %: base forms, best first
        int ours = 0; // the first this many 100 % offers are our own list's
    };
    // A form that regularForm() does not give; an empty form means the word
    // has none (an adjective without a comparative, a mass noun's plural).
    struct Form {
        QString base;
        WordClass wordClass = WordClass::Noun;
        Inflection kind = Inflection::Base;
        QString form;
    };
    // An inflected spelling and its base form (from the exception lists and
    // the irregular forms): "took" -> "take", "better" -> "good".
    struct BaseOf {
        QString form;
        WordClass wordClass = WordClass::Noun;
        QString base;
    };
    std::vector<Entry> entries;
    std::vector<Form> forms;
    std::vector<BaseOf> bases;
    QStringList phrases; // multi-word expressions in base forms, lower case
};

inline constexpr auto SenseIndexTable = "sense_index";

// Replaces the side tables of an open database with tables. Throws DbError.
void writeSenseTables(Database& db, const SenseTables& tables);

} // namespace wv
