#include "engine/languagemodel.h"
#include "engine/postagger.h"
#include "engine/sentencefit.h"
#include "shell/settings.h"
#include "synonyms/database.h"
#include "synonyms/senseindex.h"
#include "synonyms/synonymindex.h"

#include <QDateTime>
#include <QFileInfo>
#include <map>
#include <memory>

namespace wv {

namespace {

// The side data of one database file, loaded again when the file changes.
struct LoadedSenses {
    qint64 size = -1;
    QDateTime modified;
    std::unique_ptr<SenseIndex> senses;
};

const SenseIndex* sensesOf(const QString& path)
{
    static std::map<QString, LoadedSenses> loaded;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return nullptr;
    LoadedSenses& slot = loaded[info.absoluteFilePath()];
    if (slot.senses && slot.size == info.size() && slot.modified == info.lastModified())
        return slot.senses.get();
    auto senses = std::make_unique<SenseIndex>();
    try {
        Database db(path, synonymDatabasePassword());
        senses->load(db);
    } catch (const std::exception&) {
        senses = std::make_unique<SenseIndex>(); // no side data: the fit does without
    }
    slot.size = info.size();
    slot.modified = info.lastModified();
    slot.senses = std::move(senses);
    return slot.senses.get();
}

bool readFlag(const char* valueName)
{
    const QString stored = readAppSetting(QString::fromLatin1(valueName)).trimmed();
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
    FitResources r;
    const QString name = QFileInfo(index.path()).fileName();
    if (name.compare(QLatin1String("synonyms-spa.mdb"), Qt::CaseInsensitive) == 0) {
        r.language = FitLanguage::Spanish;
        return r;
    }
    r.tagger = &PosTagger::english();
    r.vectors = &WordVectors::english();
    r.languageModel = &LanguageModel::english();
    r.senses = sensesOf(index.path());
    return r;
}

} // namespace wv
