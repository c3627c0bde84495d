/*
 * Turns thesaurus entries into database entries of nine synonym slots, three for each grade (100,
 * 80 and 60 %), and writes them to the database. Input files are merged by mapThesaurus and can be
 * regraded by a hand-made safe list. With English side tables, the entries are rebuilt from a
 * SenseIndex loaded back from the database being written, and common inflected forms get entries
 * of their own. writeSynonymDatabase builds everything under a ".partial" name and moves it to the
 * output path only on success.
 */
#include "synonyms/thesaurus/thesaurusbuilder.h"

#include "synonyms/bypasslist.h"
#include "synonyms/database.h"
#include "synonyms/senseindex.h"
#include "synonyms/thesaurus/mythesreader.h"
#include "synonyms/thesaurus/offensivewords.h"
#include "synonyms/thesaurus/thesaurusmapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace wv {

ThesaurusStats thesaurusStats(const std::vector<SynonymEntry>& entries)
{
    // A slot counts when its text is non-empty, and an entry counts for a grade when any of that
    // grade's three slots is filled. For example, grade-0 slots "a", "", "b" add 2 synonyms and 1
    // entry.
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
        // canonicalFilePath is empty for a missing file and resolves links. A file named twice,
        // even through a link, is therefore read once, at its first position, which keeps the
        // preferred-first order.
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
    // Text mode turns "\r\n" into "\n". Lines that start with '#' after trimming are skipped.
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

QHash<QString, QStringList> readSafeSynonyms(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ThesaurusError(QStringLiteral("Cannot read the synonym list %1.").arg(QDir::toNativeSeparators(path)));
    QHash<QString, QStringList> safe;
    int number = 0;
    // A word must be non-empty, no longer than SynonymMaxLength, already lower case and made of
    // letters only. "Casa" or "well-known" is rejected, not converted.
    const auto isWord = [](const QString& w) {
        return !w.isEmpty() && w.size() <= SynonymMaxLength && w == w.toLower()
            && std::all_of(w.begin(), w.end(), [](QChar c) { return c.isLetter(); });
    };
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++number;
        QString line = QString::fromUtf8(raw);
        // Everything from the first '#' is dropped, even in the middle of a line.
        if (const qsizetype hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash); // a comment
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        // number counts every physical line, including blank and comment lines, so the reported
        // line matches the file.
        const auto fail = [&](const QString& why) {
            return ThesaurusError(
                QStringLiteral("%1:%2: %3").arg(QDir::toNativeSeparators(path)).arg(number).arg(why));
        };
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            throw fail(QStringLiteral("expected \"form: synonyms\""));
        const QString head = line.left(colon).trimmed();
        // usableHeadWord must return the head unchanged. A form it would alter or reject is an
        // error here instead of being stored under another key.
        if (!isWord(head) || head.size() > HeadWordMaxLength || usableHeadWord(head) != head)
            throw fail(QStringLiteral("\"%1\" is no usable head word").arg(head));
        if (safe.contains(head))
            throw fail(QStringLiteral("\"%1\" is listed twice").arg(head));
        QStringList synonyms;
        // A line such as "casa:" has no synonyms. "casa: a,,b" fails later on its empty part, with
        // the "no single word" message.
        if (line.mid(colon + 1).trimmed().isEmpty())
            throw fail(QStringLiteral("no synonym"));
        for (const QString& part : line.mid(colon + 1).split(u',')) {
            const QString s = part.trimmed();
            if (!isWord(s) || s == head || synonyms.contains(s))
                throw fail(QStringLiteral("\"%1\" is no single word of its own").arg(s));
            if (isOffensiveTerm(s))
                throw fail(QStringLiteral("\"%1\" is offensive").arg(s));
            synonyms << s;
        }
        if (synonyms.size() > 3)
            throw fail(QStringLiteral("at most three synonyms"));
        safe.insert(head, synonyms);
    }
    return safe;
}

std::vector<SynonymEntry> withSafeSynonyms(const std::vector<SynonymEntry>& entries,
                                           const QHash<QString, QStringList>& safe)
{
    std::vector<SynonymEntry> out;
    out.reserve(entries.size());
    QSet<QString> found;
    const auto containsWord = [](const QStringList& list, const QString& s) {
        return std::any_of(list.begin(), list.end(), [&s](const QString& b) { return b.compare(s, Qt::CaseInsensitive) == 0; });
    };
    // e is a copy, so the input vector stays unchanged.
    for (SynonymEntry e : entries) {
        // Heads are lowered to find their safe line, since readSafeSynonyms accepts only
        // lower-case heads.
        const QString key = e.head.toLower();
        const auto it = safe.constFind(key);
        // A synonym stands once in an entry: ours keep their place at 100 %.
        QStringList taken = it != safe.constEnd() ? *it : QStringList();
        // Collects, in slot order, up to three synonyms from slots [from, to) that are not yet
        // taken, comparing without case, and marks them taken so later calls skip them.
        const auto moved = [&](size_t from, size_t to) {
            QStringList list;
            for (size_t k = from; k < to; ++k) {
                const QString& s = e.synonyms[k];
                if (!s.isEmpty() && !containsWord(taken, s) && list.size() < 3) {
                    list << s;
                    taken << s;
                }
            }
            return list;
        };
        // Worked example: safe "a" is {x}; the thesaurus gives 100 % {x, y}, 80 % {z} and 60 % {w,
        // v, u}. The result is 100 % {x}, 80 % {y} and 60 % {z, w, v}, and u is dropped for lack
        // of room.
        const QStringList broader = moved(0, 3); // 80 %: the thesaurus's first
        const QStringList broadest = moved(3, 9); // 60 %: its 80 %, then its own while there is room
        for (size_t k = 0; k < 3; ++k) {
            const qsizetype i = qsizetype(k);
            e.synonyms[k] = it != safe.constEnd() && i < it->size() ? it->at(i) : QString();
            e.synonyms[3 + k] = i < broader.size() ? broader[i] : QString();
            e.synonyms[6 + k] = i < broadest.size() ? broadest[i] : QString();
        }
        if (it != safe.constEnd())
            found.insert(key);
        out.push_back(std::move(e));
    }
    QStringList added;
    // Safe heads that no thesaurus entry has are appended after all others, sorted by name, with
    // only their 100 % slots filled. Sorting keeps the output independent of QHash order.
    for (auto it = safe.constBegin(); it != safe.constEnd(); ++it) {
        if (!found.contains(it.key()))
            added << it.key();
    }
    added.sort();
    for (const QString& head : added) {
        SynonymEntry e;
        e.head = head;
        const QStringList& synonyms = safe[head];
        for (qsizetype k = 0; k < synonyms.size(); ++k)
            e.synonyms[size_t(k)] = synonyms[k];
        out.push_back(std::move(e));
    }
    return out;
}

namespace {

// Any class not listed, Noun included, gets the base noun tag.
PosTag baseTag(WordClass cls)
{
    switch (cls) {
    case WordClass::Verb: return PosTag::VB;
    case WordClass::Adjective: return PosTag::JJ;
    case WordClass::Adverb: return PosTag::RB;
    default: return PosTag::NN;
    }
}

QList<PosTag> inflectedTags(WordClass cls)
{
    switch (cls) {
    case WordClass::Noun: return {PosTag::NNS};
    case WordClass::Verb: return {PosTag::VBD, PosTag::VBN, PosTag::VBG, PosTag::VBZ};
    case WordClass::Adjective: return {PosTag::JJR, PosTag::JJS};
    case WordClass::Adverb: return {PosTag::RBR, PosTag::RBS};
    default: return {};
    }
}

// Nine slots from the offers of word as tagged: each grade its own offers,
// what a grade has no room for falls to the next.
std::optional<SynonymEntry> slotsFor(const SenseIndex& index, const QString& word, PosTag tag, const QString& head)
{
    // A word offered in a grade and also in the grade just above is queued only for the upper one.
    // What that grade cannot hold is queued after the lower grade's own offers. For example, 100 %
    // offers {a, b, c, d} and 80 % offers {e}: grade 100 gets a, b, c, and grade 80 gets e, d.
    const QStringList all[3] = {index.offers(word, tag, 100), index.offers(word, tag, 80), index.offers(word, tag, 60)};
    SynonymEntry entry;
    entry.head = head;
    QStringList used{word};
    QStringList overflow;
    bool any = false;
    for (int g = 0; g < 3; ++g) {
        QStringList queue;
        for (const QString& w : all[g]) {
            if (g == 0 || !all[g - 1].contains(w))
                queue << w;
        }
        queue += overflow;
        overflow.clear();
        int filled = 0;
        for (const QString& w : queue) {
            const QString stored = toStoredText(w);
            // used starts with the word itself, so it never lists itself. An offer whose stored
            // text exceeds SynonymMaxLength is skipped, not shortened.
            if (used.contains(w) || stored.size() > SynonymMaxLength)
                continue;
            if (filled == 3) {
                overflow << w;
                continue;
            }
            used << w;
            entry.synonyms[size_t(g * 3 + filled++)] = stored;
            any = true;
        }
    }
    if (!any)
        return std::nullopt;
    return entry;
}

} // namespace

std::vector<SynonymEntry> senseSlotEntries(const SenseIndex& index, const SenseSlots& side,
                                           const std::vector<SynonymEntry>& entries)
{
    std::vector<SynonymEntry> out;
    out.reserve(entries.size());
    QSet<QString> heads;
    for (const SynonymEntry& e : entries) {
        const QString key = fromStoredText(e.head).toLower();
        const auto cls = side.dominantClass.constFind(key);
        // "planted" is far more often the verb's past than the adjective.
        PosTag tag = cls == side.dominantClass.constEnd() ? PosTag::Unknown : baseTag(*cls);
        // The base tag is replaced by a verbal one when the head is a real form of a known verb.
        // For example, "planted" has lemma "plant" and inflect("plant", VBD) == "planted". VBG is
        // tested second and wins if both tests hold.
        for (PosTag verbal : {PosTag::VBD, PosTag::VBG}) {
            const QString lemma = index.lemma(key, verbal);
            if (cls != side.dominantClass.constEnd() && lemma != key && index.inflect(lemma, verbal) == key
                && index.knowsLemma(lemma, WordClass::Verb))
                tag = verbal;
        }
        // A head with no dominant class keeps its slots unchanged. A head with a class but no
        // offers is dropped and not recorded in heads.
        if (cls == side.dominantClass.constEnd()) {
            out.push_back(e);
        } else if (auto mapped = slotsFor(index, key, tag, e.head)) {
            out.push_back(std::move(*mapped));
        } else {
            continue;
        }
        heads.insert(key);
    }
    // The lemmas are sorted so the appended form entries always come in the same order.
    QStringList lemmas(side.dominantClass.keyBegin(), side.dominantClass.keyEnd());
    lemmas.sort();
    // The changed word of a form must be common ("took place" yes, "trod on" no).
    const auto common = [&](const QString& lemma, const QString& form) {
        const QStringList a = lemma.split(QLatin1Char(' ')), b = form.split(QLatin1Char(' '));
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (!side.commonForms.contains(b[i]) || (a.size() > 1 && !side.commonForms.contains(a[i])))
                return false;
        }
        return true;
    };
    for (const QString& lemma : lemmas) {
        const WordClass cls = side.dominantClass.value(lemma);
        for (PosTag tag : inflectedTags(cls)) {
            const QString form = index.inflect(lemma, tag);
            // A form is skipped when it is empty, equals its lemma, is already a head (from the
            // thesaurus or an earlier lemma), is not common, or is not usable as a head.
            if (form.isEmpty() || form == lemma || heads.contains(form) || !common(lemma, form)
                || usableHeadWord(form).isEmpty())
                continue;
            if (auto mapped = slotsFor(index, form, tag, toStoredText(form))) {
                out.push_back(std::move(*mapped));
                heads.insert(form);
            }
        }
    }
    return out;
}

std::vector<SynonymEntry> writeSynonymDatabase(const std::vector<SynonymEntry>& entries, const QString& outputPath,
                                               const QString& password, const QStringList& bypassWords,
                                               const SenseSlots* senses)
{
    std::vector<SynonymEntry> written;
    const QString partial = outputPath + QStringLiteral(".partial");
    // Any file already at the partial path is removed so createSynonymDatabase starts from
    // nothing.
    QFile::remove(partial);
    try {
        createSynonymDatabase(partial, password);
        {
            Database db(partial, password);
            if (senses) {
                writeSenseTables(db, senses->tables);
                SenseIndex index;
                // The side tables are written first and loaded back, so the index works from the
                // same data the finished database carries.
                index.load(db);
                written = senseSlotEntries(index, *senses, entries);
            } else {
                written = entries;
            }
            addSynonymEntries(db, written);
            // A word listed twice (or differing only in case) is kept once.
            for (const QString& word : bypassWords)
                addBypassWord(db, word);
        }
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // QFile::rename does not overwrite an existing file, so the old output is removed first.
    QFile::remove(outputPath);
    if (!QFile::rename(partial, outputPath)) {
        QFile::remove(partial);
        throw ThesaurusError(QStringLiteral("Cannot create %1.").arg(QDir::toNativeSeparators(outputPath)));
    }
    return written;
}

} // namespace wv
