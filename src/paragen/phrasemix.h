#pragma once
// The paragraph generator's run: several phrase files (seed files) are each
// expanded into all their phrases (a temporary list), thinned by an interval
// (a subset), and the subsets are interleaved by column (one output file per
// seed file) or by row (content boxes: numbered text files or content rows of
// a project). Every list is streamed from file to file; only one seed grid
// is held at a time. No dialog is needed: the windows collect the settings
// and pass them in, and messages go through ShowMessage.

#include "phrasegen/phrasefile.h"
#include "shell/temporaryfiles.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace wv {

enum class MixMethod { Row, Column };

// What the subset dialogs show for one seed file.
struct SeedSummary {
    QString path;
    QString name; // without folder
    int seedColumns = 0; // k
    quint64 maxPhrases = 0; // M
};

// Reads every seed file into a grid in turn and gives its k and M. On a
// failure, false with failedName naming the file and error the reason.
bool LoadSeedSummaries(const QStringList& paths, QList<SeedSummary>& summaries, QString* failedName = nullptr,
                       QString* error = nullptr);

// The dialogs' figures: "Selected Phrases:" of a row (M divided by the
// interval, rounded down) and the count of the label below the lists (the
// smallest or largest selected count; for content boxes divided by the
// number of files, rounded down).
quint64 SelectedPhrases(quint64 maxPhrases, quint64 interval);
quint64 LinesPerFile(const QList<quint64>& selected, bool noRepetition);
quint64 ContentBoxCount(const QList<quint64>& selected, bool noRepetition);

// The run settings a confirmed subset dialog (or the command line) gives.
struct MixSettings {
    QStringList seedPaths; // in run order
    QList<quint64> seedIntervals; // one per seed, 1 keeps every phrase
    bool noRepetition = true;
    // Row combination only.
    bool toProject = false; // "optMDB"; text files ("optTxt") otherwise
    qint64 targetProjectId = 1;
    int delimiterPosition = 0; // 0: none; else the phrase (from 0) that closes a paragraph
};

inline constexpr const char* PhrasesMixFolderName = "PhrasesMix";
// AppPath() & "PhrasesMix", no trailing separator.
QString PhrasesMixFolder();

// A derived file name: every "pgf" (case-sensitive) becomes the suffix; a
// name without "pgf" keeps itself and gets "." and the suffix appended, so
// it never names the seed itself.
QString DerivedMixName(const QString& seedName, const QString& suffix);

// What a run did and, when it stopped early, what it left behind.
struct MixResult {
    bool ok = false;
    bool cancelled = false;
    bool noPhrases = false; // a seed file gave no phrase (already said)
    QString failedName; // seed file the run stopped on
    QString error; // why, when it was not the user
    QStringList outputs; // column files written, or the content files
    QString outputFolder; // where the outputs went
    int boxes = 0; // row combination: content boxes made
    QStringList leftBehind; // temporary lists and subsets still on disk
};

class PhraseFileMix {
public:
    // mixFolder: where temporary lists, subsets and outputs go (PhrasesMix by default).
    explicit PhraseFileMix(MixSettings settings, QString mixFolder = QString());

    // The run after the dialog: every subset, then the mix. Shows the
    // messages and reports of a run; a failure or cancel is in the result
    // (the caller names it).
    MixResult run(MixMethod method);

    // Steps, exposed for tests.
    qint64 BuildSubset(int position);
    qint64 FucArmadoTmp(const SeedGrid& grid, int k, const QString& name);
    bool WriteSeedPhrase(QString phrase);
    qint64 MakeSubset(qint64 count, quint64 interval, const QString& name);
    bool MixByColumn(qint64 size);
    bool MixByRow(qint64 size);
    QString MixFileName(int position, const QString& name) const;

    qint64 subsetSize() const { return m_subsetSize; }
    const MixResult& result() const { return m_result; }
    QString mixFolder() const { return m_folder; }
    // "GenPar - " and today's short date without "/" and ":".
    static QString rowOutputFolderName();

    // WriteSeedPhrase's cleaning alone: blanks out, pairs of spaces removed,
    // end character appended.
    static QString cleanSeedPhrase(QString phrase);

private:
    QString pathOf(const QString& name) const;
    QString seedName(int position) const;
    // The temporary list's or subset's name of a seed: DerivedMixName, or a
    // numbered name when that one is another seed's ("a.pgf" and "a").
    QString workName(const QString& seedName, const char* suffix) const;
    void assignWorkNames();
    bool fail(const QString& name, const QString& error);
    void noteLeftBehind();

    MixSettings m_settings;
    QString m_folder;
    qint64 m_subsetSize = 0;
    MixResult m_result;
    QHash<QString, QString> m_workStems; // seed name -> numbered stem
    // The working lists and unfinished outputs of this run, removed should
    // the run be interrupted by a signal.
    std::vector<TemporaryFileNote> m_workNotes;
    // The temporary list being written.
    class LineWriter* m_tmp = nullptr;
    qint64 m_written = 0;
};

} // namespace wv
