#include "synonyms/thesaurus/thesaurusbuilder.h"

#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/thesaurusmapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wv {

ThesaurusStats thesaurusStats(const std::vector<SynonymEntry>& entries)
{
    ThesaurusStats stats;
    stats.headWords = int(entries.size());
    for (const SynonymEntry& entry : entries) {
        if (entry.head.contains(QLatin1Char(' ')))
            ++stats.multiWordHeads;
        for (int grade = 0; grade < 3; ++grade) {
            int filled = 0;
            for (int slot = 0; slot < 3; ++slot) {
                if (!entry.synonyms[grade * 3 + slot].isEmpty())
                    ++filled;
            }
            stats.synonymsInGrade[grade] += filled;
            if (filled > 0)
                ++stats.entriesWithGrade[grade];
        }
    }
    return stats;
}

std::vector<SynonymEntry> readThesaurusFiles(const QStringList& paths)
{
    std::vector<ThesaurusEntry> all;
    QStringList seen;
    for (const QString& path : paths) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (canonical.isEmpty())
            throw ThesaurusError(QStringLiteral("Thesaurus file not found: %1").arg(path));
        if (seen.contains(canonical))
            continue;
        seen << canonical;
        std::vector<ThesaurusEntry> entries = readMythesFile(path);
        all.insert(all.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    }
    return mapThesaurus(all);
}

QStringList readWordList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ThesaurusError(QStringLiteral("Cannot read the word list %1.").arg(QDir::toNativeSeparators(path)));
    QStringList words;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line).trimmed();
        if (!word.isEmpty() && !word.startsWith(QLatin1Char('#')))
            words << word;
    }
    return words;
}

void writeSynonymDatabase(const std::vector<SynonymEntry>& entries, const QString& outputPath,
                          const QString& password, const QStringList& bypassWords)
{
    const QString partial = outputPath + QStringLiteral(".partial");
    QFile::remove(partial);
    try {
        createSynonymDatabase(partial, password);
        {
            Database db(partial, password);
            addSynonymEntries(db, entries);
            // A word listed twice (or differing only in case) is kept once.
            for (const QString& word : bypassWords)
                addBypassWord(db, word);
        }
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QFile::remove(outputPath);
    if (!QFile::rename(partial, outputPath)) {
        QFile::remove(partial);
        throw ThesaurusError(QStringLiteral("Cannot create %1.").arg(QDir::toNativeSeparators(outputPath)));
    }
}

} // namespace wv
