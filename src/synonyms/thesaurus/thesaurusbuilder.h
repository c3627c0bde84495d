#pragma once
// Builds a synonym database file from MyThes thesaurus files: the bundled
// "synonyms.mdb" and "synonyms-spa.mdb" are made this way at build time.

#include "synonyms/synonymschema.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace wv {

struct ThesaurusStats {
    int headWords = 0;
    int multiWordHeads = 0;
    std::array<int, 3> entriesWithGrade{}; // 100 %, 80 %, 60 %: entries with at least one slot
    std::array<int, 3> synonymsInGrade{};  // filled slots of that grade
};

ThesaurusStats thesaurusStats(const std::vector<SynonymEntry>& entries);

// Reads the files in order (a file reached twice, e.g. through the regional
// links of one language, is read once) and maps them into entries; a head
// word in several files keeps the meanings of the earlier file first.
// Throws ThesaurusError.
std::vector<SynonymEntry> readThesaurusFiles(const QStringList& paths);

// The words of a word list file: one per line, UTF-8, blank lines and lines
// starting with "#" skipped. Throws ThesaurusError.
QStringList readWordList(const QString& path);

// Writes entries, and bypassWords into the bypass list, into a new database
// at outputPath, replacing an older file only once the new one is complete.
// Throws DbError or ThesaurusError.
void writeSynonymDatabase(const std::vector<SynonymEntry>& entries, const QString& outputPath,
                          const QString& password, const QStringList& bypassWords = {});

} // namespace wv
