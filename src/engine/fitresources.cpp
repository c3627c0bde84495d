/*
 * Loads and saves the two fit switches as application settings, and gathers what the fitted run
 * draws on for an index. Spanish databases get only their language. English ones get the shared
 * English tagger, word vectors and language model, plus a SenseIndex over the index's snapshot.
 * That SenseIndex is cached per index object and rebuilt whenever the index reports a new
 * generation.
 */
#include "engine/languagemodel.h"
#include "engine/postagger.h"
#include "engine/sentencefit.h"
#include "shell/settings.h"
#include "synonyms/senseindex.h"
#include "synonyms/synonymindex.h"

#include <QMutex>
#include <map>
#include <memory>

namespace wv {

namespace {

// The side data of an index, viewed in its snapshot: made again when the
// index has loaded since (its old mapping is then gone).
struct AttachedSenses {
    quint64 generation = 0;
    std::unique_ptr<SenseIndex> senses;
};

const SenseIndex* sensesOf(const SynonymIndex& index)
{
    // Keyed by the index's address and guarded by the mutex, so runs over the same index share one
    // SenseIndex.
    static std::map<const SynonymIndex*, AttachedSenses> attached;
    static QMutex lock;
    if (!index.isLoaded())
        return nullptr;
    const QMutexLocker locker(&lock);
    AttachedSenses& slot = attached[&index];
    // A new generation means the snapshot the old SenseIndex viewed may be unmapped, so it is
    // replaced before use.
    if (!slot.senses || slot.generation != index.generation()) {
        slot.senses = std::make_unique<SenseIndex>();
        slot.senses->attach(index.snapshot()); // none: the fit does without
        slot.generation = index.generation();
    }
    return slot.senses.get();
}

bool readFlag(const char* valueName)
{
    const QString stored = readAppSetting(QString::fromLatin1(valueName)).trimmed();
    // A missing or empty value reads as on; any stored value other than "0" also counts as on.
    return stored.isEmpty() || stored != QLatin1String("0");
}

} // namespace

FitSettings readFitSettings()
{
    FitSettings s;
    s.fitToSentence = readFlag(FitSynonymsValueName);
    s.leaveNamesAlone = readFlag(LeaveNamesAloneValueName);
    return s;
}

void writeFitSettings(const FitSettings& settings)
{
    writeAppSetting(QString::fromLatin1(FitSynonymsValueName), settings.fitToSentence ? QStringLiteral("1") : QStringLiteral("0"));
    writeAppSetting(QString::fromLatin1(LeaveNamesAloneValueName), settings.leaveNamesAlone ? QStringLiteral("1") : QStringLiteral("0"));
}

FitResources FitResources::forIndex(const SynonymIndex& index)
{
    // The language follows the database file's path as languageOfDatabase judges it; anything not
    // Spanish is fitted as English.
    return forIndex(index, languageOfDatabase(index.path()) == SynonymLanguage::Spanish ? FitLanguage::Spanish
                                                                                      : FitLanguage::English);
}

FitResources FitResources::forIndex(const SynonymIndex& index, FitLanguage language)
{
    FitResources r;
    if (language == FitLanguage::Spanish) {
        r.language = FitLanguage::Spanish;
        return r;
    }
    r.tagger = &PosTagger::english();
    r.vectors = &WordVectors::english();
    r.languageModel = &LanguageModel::english();
    r.senses = sensesOf(index);
    return r;
}

} // namespace wv
