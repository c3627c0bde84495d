/*
 * Carries out the phrase mix of several seed files in one work folder. For each seed, BuildSubset
 * writes every combination of its columns to a temporary list, keeps every interval-th phrase in a
 * subset file and deletes the list. The subset sizes combine into one size by minimum or maximum.
 * MixByColumn deals the subsets into one output file per seed, while MixByRow builds content boxes
 * from one phrase per subset, as text files or as content of a project. fail collects failures in
 * m_result, and noteLeftBehind lists the working files still on disk.
 */
#include "paragen/phrasemix.h"

#include "export/projectdatabase.h"
#include "shell/folderopener.h"
#include "shell/interaction.h"
#include "shell/progress.h"
#include "shell/services.h"
#include "shell/settings.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace wv {

namespace {

inline constexpr const char* TmpSuffix = "tmp";
inline constexpr const char* SubsetSuffix = "Sbt";
inline constexpr const char* OutputSuffix = "Txt";

// Rounded to the nearest whole number, halves to the even one.
qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    // A non-positive divisor gives 0; e.g. 7/2 is 3.5 and rounds to 4 because q = 3 is odd, while
    // 5/2 is 2.5 and stays 2.
    if (denominator <= 0)
        return 0;
    const qint64 q = numerator / denominator;
    const qint64 r = numerator % denominator;
    if (2 * r > denominator || (2 * r == denominator && (q % 2) != 0))
        return q + 1;
    return q;
}

QString withCommas(QString item)
{
    // Items carry PhraseCommaStandIn in place of commas; the outputs get the commas back.
    return item.replace(PhraseCommaStandIn, QLatin1Char(','));
}

} // namespace

// Lines written one at a time (UTF-8, CR LF); a write error is kept and
// reported once at close.
class LineWriter {
public:
    bool open(const QString& path, QString* error)
    {
        m_file.setFileName(path);
        // Truncates an existing file; the reason names the path in native form.
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (error)
                *error = QStringLiteral("Could not create %1: %2").arg(QDir::toNativeSeparators(path), m_file.errorString());
            return false;
        }
        return true;
    }
    void write(const QString& line)
    {
        m_buffer += line.toUtf8();
        m_buffer += "\r\n";
        // Lines collect in memory and are written in chunks of at least 64 KiB, so a write failure
        // shows only at the next flush or at close.
        if (m_buffer.size() >= 64 * 1024)
            flushBuffer();
    }
    // False with a reason when anything could not be written.
    bool close(QString* error)
    {
        // A writer never opened, or already closed, returns its stored result without writing,
        // true when nothing failed.
        if (!m_file.isOpen())
            return m_ok;
        flushBuffer();
        m_file.close();
        // Errors of the final flush and of closing are latched too.
        if (m_file.error() != QFileDevice::NoError)
            m_ok = false;
        if (!m_ok && error)
            *error = QStringLiteral("Could not write %1: %2")
                         .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
        return m_ok;
    }
    // The destructor closes without a reason to return, so callers that need the result call close
    // themselves first.
    ~LineWriter() { close(nullptr); }

private:
    void flushBuffer()
    {
        if (m_buffer.isEmpty())
            return;
        // A short write marks the writer failed; the buffer is dropped anyway and later lines are
        // still written.
        if (m_file.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
    }
    QFile m_file;
    QByteArray m_buffer;
    bool m_ok = true;
};

bool LoadSeedSummaries(const QStringList& paths, QList<SeedSummary>& summaries, QString* failedName, QString* error)
{
    // summaries is cleared first and then holds the files read before the first unreadable one,
    // which ends the loop.
    summaries.clear();
    for (const QString& path : paths) {
        SeedGrid grid;
        QString why;
        if (!readSeedGrid(path, grid, &why)) {
            if (failedName)
                *failedName = QFileInfo(path).fileName();
            if (error)
                *error = why;
            return false;
        }
        summaries.append({path, QFileInfo(path).fileName(), grid.seedColumnCount(), grid.maxPhrases()});
    }
    return true;
}

quint64 SelectedPhrases(quint64 maxPhrases, quint64 interval)
{
    // An interval of 0 means every phrase; e.g. 100 phrases at interval 3 give 33.
    return interval == 0 ? maxPhrases : maxPhrases / interval;
}

quint64 LinesPerFile(const QList<quint64>& selected, bool noRepetition)
{
    if (selected.isEmpty())
        return 0;
    // Without repetition the smallest subset bounds the lines, with repetition the largest; e.g.
    // {30, 12, 20} gives 12 or 30.
    return noRepetition ? *std::min_element(selected.begin(), selected.end())
                        : *std::max_element(selected.begin(), selected.end());
}

quint64 ContentBoxCount(const QList<quint64>& selected, bool noRepetition)
{
    // Each box takes one phrase from every file, so the lines divide by the file count: {30, 12,
    // 20} without repetition gives 12 / 3 = 4 boxes.
    return selected.isEmpty() ? 0 : LinesPerFile(selected, noRepetition) / quint64(selected.size());
}

QString PhrasesMixFolder()
{
    return toFileSystemPath(AppPath() + QLatin1String(PhrasesMixFolderName));
}

QString DerivedMixName(const QString& seedName, const QString& suffix)
{
    // Every "pgf" is replaced, case-sensitive: "Home.pgf" with "Sbt" gives "Home.Sbt", while
    // "Home.PGF" gives "Home.PGF.Sbt".
    if (seedName.contains(QLatin1String("pgf")))
        return QString(seedName).replace(QLatin1String("pgf"), suffix);
    return seedName + u'.' + suffix;
}

PhraseFileMix::PhraseFileMix(MixSettings settings, QString mixFolder)
    : m_settings(std::move(settings)), m_folder(mixFolder.isEmpty() ? PhrasesMixFolder() : QDir::cleanPath(mixFolder))
{
    // A missing interval counts as 1, which keeps every phrase.
    while (m_settings.seedIntervals.size() < m_settings.seedPaths.size())
        m_settings.seedIntervals.append(1);
}

QString PhraseFileMix::pathOf(const QString& name) const
{
    return m_folder + u'/' + name;
}

QString PhraseFileMix::seedName(int position) const
{
    return QFileInfo(m_settings.seedPaths.value(position)).fileName();
}

QString PhraseFileMix::workName(const QString& name, const char* suffix) const
{
    // A seed without a stem from assignWorkNames uses the usual derived name.
    const auto stem = m_workStems.constFind(name);
    if (stem == m_workStems.cend())
        return DerivedMixName(name, QLatin1String(suffix));
    return *stem + u'.' + QLatin1String(suffix);
}

void PhraseFileMix::assignWorkNames()
{
    m_workStems.clear();
    const int n = int(m_settings.seedPaths.size());
    // Names a seed would take by the usual rule stay reserved for it.
    QSet<QString> reserved;
    for (int b = 0; b < n; ++b)
        for (const char* suffix : {TmpSuffix, SubsetSuffix})
            reserved.insert(DerivedMixName(seedName(b), QLatin1String(suffix)));
    QSet<QString> used;
    // A seed whose usual names clash with an earlier seed's gets a numbered stem: "pgf.pgf" and
    // "tmp.pgf" both derive "tmp.tmp", so the second uses "tmp.pgf (2).tmp" and "tmp.pgf (2).Sbt".
    for (int b = 0; b < n; ++b) {
        const QString name = seedName(b);
        const QString tmp = DerivedMixName(name, QLatin1String(TmpSuffix));
        const QString subset = DerivedMixName(name, QLatin1String(SubsetSuffix));
        if (!used.contains(tmp) && !used.contains(subset)) {
            used << tmp << subset;
            continue;
        }
        for (int c = 2;; ++c) {
            const QString stem = QStringLiteral("%1 (%2)").arg(name).arg(c);
            const QString numberedTmp = stem + u'.' + QLatin1String(TmpSuffix);
            const QString numberedSubset = stem + u'.' + QLatin1String(SubsetSuffix);
            // A numbered name must also avoid every seed's usual names, so a later seed can still
            // take its own.
            if (used.contains(numberedTmp) || used.contains(numberedSubset) || reserved.contains(numberedTmp) ||
                reserved.contains(numberedSubset))
                continue;
            used << numberedTmp << numberedSubset;
            m_workStems.insert(name, stem);
            break;
        }
    }
}

QString PhraseFileMix::rowOutputFolderName()
{
    QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    // The short date may hold slashes, colons or backslashes; they are replaced so the result is a
    // single folder name.
    date.replace(u'/', u'_').replace(u':', u'_').replace(u'\\', u'_');
    return QStringLiteral("GenPar - ") + date;
}

QString PhraseFileMix::cleanSeedPhrase(QString phrase)
{
    // A blank cell joined between spaces leaves three spaces after the replacement, and removing a
    // pair leaves one, so the cell drops out: "a", blank, "b" gives "a b".
    if (phrase.contains(QStringView(BlankToken))) {
        phrase.replace(QStringView(BlankToken).toString(), QStringLiteral(" "));
        phrase.replace(QStringLiteral("  "), QString());
    }
    return phrase + EndCharacter();
}

bool PhraseFileMix::fail(const QString& name, const QString& error)
{
    // The first failure's name and message are kept, and later calls only clear ok; returning
    // false lets callers write return fail(...).
    m_result.ok = false;
    if (m_result.failedName.isEmpty())
        m_result.failedName = name;
    if (m_result.error.isEmpty())
        m_result.error = error;
    return false;
}

void PhraseFileMix::noteLeftBehind()
{
    // Lists the temporary and subset files of every seed that exist now, each path once; a mix
    // that reaches its end has deleted them.
    m_result.leftBehind.clear();
    for (const QString& path : std::as_const(m_settings.seedPaths)) {
        const QString name = QFileInfo(path).fileName();
        for (const char* suffix : {TmpSuffix, SubsetSuffix}) {
            const QString candidate = pathOf(workName(name, suffix));
            if (QFileInfo(candidate).isFile() && !m_result.leftBehind.contains(candidate))
                m_result.leftBehind.append(candidate);
        }
    }
}

MixResult PhraseFileMix::run(MixMethod method)
{
    // Whatever stays on disk past the run (a failure's leftovers) is the
    // user's to keep.
    struct ForgetWorkFiles {
        std::vector<TemporaryFileNote>& notes;
        // m_workNotes is emptied on every return from run, whichever path it takes.
        ~ForgetWorkFiles() { notes.clear(); }
    } forget{m_workNotes};
    // Each run starts from a fresh result and subset size, so one PhraseFileMix can run again.
    m_result = MixResult{};
    m_subsetSize = 0;
    const int n = int(m_settings.seedPaths.size());
    if (n < 2) {
        fail(QString(), QStringLiteral("At least two phrase files are needed."));
        return m_result;
    }
    // Two seeds of the same name would share their temporary list and subset,
    // and no derived file may overwrite a seed.
    QSet<QString> names;
    QSet<QString> seeds;
    for (const QString& path : std::as_const(m_settings.seedPaths))
        seeds.insert(QFileInfo(path).absoluteFilePath());
    for (int b = 0; b < n; ++b) {
        const QString name = seedName(b);
        // Seeds are compared by file name, not path, because their working files all go into the
        // one work folder.
        if (names.contains(name)) {
            fail(name, QStringLiteral("Two phrase files are named \"%1\"; their lists would overwrite each other.").arg(name));
            return m_result;
        }
        names.insert(name);
    }
    assignWorkNames();
    for (int b = 0; b < n; ++b) {
        const QString name = seedName(b);
        for (const QString& derived : {workName(name, TmpSuffix), workName(name, SubsetSuffix),
                                       DerivedMixName(name, QLatin1String(OutputSuffix))}) {
            // Working files live in m_folder, so a seed stored in that folder could carry a
            // derived name; its absolute path is checked against every seed.
            if (seeds.contains(QFileInfo(pathOf(derived)).absoluteFilePath())) {
                fail(name, QStringLiteral("A working file of \"%1\" would overwrite a phrase file.").arg(name));
                return m_result;
            }
        }
    }

    for (int b = 0; b < n; ++b) {
        // A failed subset stops the run, and the files made so far are listed as left behind.
        if (BuildSubset(b) < 0) {
            noteLeftBehind();
            m_subsetSize = 0;
            return m_result;
        }
    }
    const bool mixed = method == MixMethod::Column ? MixByColumn(m_subsetSize) : MixByRow(m_subsetSize);
    m_subsetSize = 0;
    m_result.ok = mixed;
    noteLeftBehind();
    return m_result;
}

qint64 PhraseFileMix::BuildSubset(int position)
{
    const QString path = m_settings.seedPaths.value(position);
    const QString name = seedName(position);
    SeedGrid grid;
    QString error;
    if (!readSeedGrid(path, grid, &error)) {
        fail(name, error);
        return -1;
    }
    const qint64 count = FucArmadoTmp(grid, grid.seedColumnCount(), name);
    if (count < 0)
        return -1;
    // A seed with no phrase shows its own message and sets noPhrases, so the caller reports no
    // error for it.
    if (count == 0) {
        ShowPlainMessage(QStringLiteral("Phrase Generator couldn't generate any phrase with\r\nthe [") + name +
                        QStringLiteral("]. This file may be spoiled or corrupted."),
                    Mb::Exclamation);
        m_result.noPhrases = true;
        fail(name, QStringLiteral("No phrase could be made from %1.").arg(name));
        return -1;
    }
    const qint64 kept = MakeSubset(count, m_settings.seedIntervals.value(position, 1), name);
    if (kept < 0)
        return -1;
    // The first seed sets the size; later ones take the minimum without repetition and the maximum
    // with it, e.g. subsets 40, 25 and 30 give 25 or 40.
    if (position == 0)
        m_subsetSize = kept;
    else
        m_subsetSize = m_settings.noRepetition ? qMin(m_subsetSize, kept) : qMax(m_subsetSize, kept);
    return m_subsetSize;
}

qint64 PhraseFileMix::FucArmadoTmp(const SeedGrid& grid, int k, const QString& name)
{
    // Fewer than two columns, or more than PhraseColumnCount, gives no phrase, which BuildSubset
    // treats as an unusable seed.
    if (k < 2 || k > PhraseColumnCount)
        return 0;
    std::vector<int> lengths(static_cast<size_t>(k));
    for (int c = 0; c < k; ++c)
        lengths[size_t(c)] = grid.columnLength(c);
    // A seed column count below k would leave a column empty.
    for (int c = 0; c < k; ++c)
        if (lengths[size_t(c)] < 1)
            return 0;

    auto progress = openProgress(ProgressStyle::Bar,
                                 QStringLiteral("Generating Temporal Phrases List... [") + name + u']');
    if (!MakePath(m_folder)) {
        progress->close();
        fail(name, QStringLiteral("Could not create the folder %1.").arg(QDir::toNativeSeparators(m_folder)));
        return -1;
    }
    LineWriter writer;
    QString error;
    const QString tmpPath = pathOf(workName(name, TmpSuffix));
    m_workNotes.emplace_back(tmpPath);
    if (!writer.open(tmpPath, &error)) {
        progress->close();
        fail(name, error);
        return -1;
    }
    m_tmp = &writer;
    m_written = 0;

    // Column 0 outermost, each column from its first cell to its last.
    std::vector<int> index(static_cast<size_t>(k), 0);
    QStringList cells(k);
    bool done = false;
    while (!done) {
        // Progress follows the outermost column: with lengths {3, 2} it reads 1 of 3 for the first
        // two phrases.
        if (!progress->update(index[0] + 1, lengths[0]) || !continueFlag()) {
            // The continue flag is reset so that a later run does not stop at once; the cancel is
            // recorded with an empty message.
            setContinueFlag(true);
            m_tmp = nullptr;
            writer.close(nullptr);
            progress->close();
            m_result.cancelled = true;
            fail(name, QString());
            return -1;
        }
        for (int c = 0; c < k; ++c)
            cells[c] = grid.rows[index[size_t(c)]][c];
        WriteSeedPhrase(cells.join(u' '));
        // The indexes advance like an odometer, the last column fastest: {3, 2} gives (0,0),
        // (0,1), (1,0) … (2,1), six phrases, and the loop ends when column 0 wraps.
        int c = k - 1;
        while (c >= 0) {
            if (++index[size_t(c)] < lengths[size_t(c)])
                break;
            index[size_t(c)] = 0;
            --c;
        }
        done = c < 0;
    }
    m_tmp = nullptr;
    progress->close();
    if (!writer.close(&error)) {
        fail(name, error);
        return -1;
    }
    // The count of phrases written, which is the product of the column lengths.
    return m_written;
}

bool PhraseFileMix::WriteSeedPhrase(QString phrase)
{
    // Without an open temporary list nothing is written and the count stays.
    if (!m_tmp)
        return false;
    m_tmp->write(cleanSeedPhrase(std::move(phrase)));
    ++m_written;
    return true;
}

qint64 PhraseFileMix::MakeSubset(qint64 count, quint64 interval, const QString& name)
{
    if (interval < 1)
        interval = 1;
    auto progress = openProgress(ProgressStyle::Bar, QStringLiteral("Making Temporal Subset... [") + name + u']');
    const QString tmpPath = pathOf(workName(name, TmpSuffix));
    const QString subsetPath = pathOf(workName(name, SubsetSuffix));
    DelimitedFieldReader reader;
    LineWriter writer;
    QString error;
    m_workNotes.emplace_back(subsetPath);
    if (!reader.open(tmpPath, &error) || !writer.open(subsetPath, &error)) {
        progress->close();
        fail(name, error);
        return -1;
    }
    qint64 kept = 0;
    quint64 skip = 0;
    // Keeps the first item and then every interval-th one: 10 items at interval 3 keep items 1, 4,
    // 7 and 10, so kept is 4.
    while (std::optional<QString> item = reader.next()) {
        if (skip > 0) {
            --skip;
            continue;
        }
        writer.write(*item);
        ++kept;
        skip = interval - 1;
        // Subsets cannot be cancelled; the display only shows how far it got.
        progress->update(qMin(kept, count), count);
    }
    progress->update(count, count);
    reader.close();
    progress->close();
    // A read error fails the subset after the reader was closed, and the temporary list stays on
    // disk.
    if (!reader.error().isEmpty()) {
        fail(name, reader.error());
        return -1;
    }
    if (!writer.close(&error)) {
        fail(name, error);
        return -1;
    }
    // The temporary list is deleted only once the subset was written completely.
    QFile::remove(tmpPath);
    return kept;
}

QString PhraseFileMix::MixFileName(int position, const QString& name) const
{
    const QString base = DerivedMixName(name, QLatin1String(OutputSuffix));
    QString candidate = QStringLiteral("Mix_%1_").arg(position) + base;
    // An existing output is not overwritten: "Mix_0_a.Txt" becomes "Mix_0  (1)_a.Txt", then "(2)"
    // and so on.
    for (int c = 1; QFileInfo::exists(pathOf(candidate)); ++c)
        candidate = QStringLiteral("Mix_%1  (%2)_").arg(position).arg(c) + base;
    return candidate;
}

namespace {

// Every subset open for reading; closes and deletes them at the end of a mix.
struct Subsets {
    std::vector<std::unique_ptr<DelimitedFieldReader>> readers;
    QStringList paths;

    bool open(const QStringList& subsetPaths, QString* error)
    {
        paths = subsetPaths;
        for (const QString& path : subsetPaths) {
            readers.push_back(std::make_unique<DelimitedFieldReader>());
            if (!readers.back()->open(path, error))
                return false;
        }
        return true;
    }
    void closeAndDelete()
    {
        // Deletes every subset file, also after a mix whose outputs failed to write.
        for (auto& reader : readers)
            reader->close();
        readers.clear();
        for (const QString& path : std::as_const(paths))
            QFile::remove(path);
    }
};

} // namespace

bool PhraseFileMix::MixByColumn(qint64 size)
{
    const int n = int(m_settings.seedPaths.size());
    QStringList subsetPaths;
    for (int f = 0; f < n; ++f)
        subsetPaths.append(pathOf(workName(seedName(f), SubsetSuffix)));
    Subsets subsets;
    QString error;
    if (!subsets.open(subsetPaths, &error))
        return fail(QString(), error);

    std::vector<std::unique_ptr<LineWriter>> outputs;
    QStringList outputPaths;
    for (int j = 0; j < n; ++j) {
        outputs.push_back(std::make_unique<LineWriter>());
        const QString path = pathOf(MixFileName(j, seedName(j)));
        m_workNotes.emplace_back(path);
        if (!outputs.back()->open(path, &error))
            return fail(seedName(j), error);
        outputPaths.append(path);
    }
    m_result.outputs = outputPaths;
    m_result.outputFolder = m_folder;

    auto progress = openProgress(ProgressStyle::Bar, QStringLiteral("Mixing Phrases List..."));
    // The progress maximum is size / n rounded half to even, while the loop runs the truncated
    // quotient: size 10 and n 3 give 3 rounds of up to 9 lines per output.
    const qint64 maximum = roundHalfEven(size, n);
    const qint64 rounds = size / n;
    for (qint64 round = 1; round <= rounds; ++round) {
        for (int j = 0; j < n; ++j) {
            for (int f = 0; f < n; ++f) {
                DelimitedFieldReader& reader = *subsets.readers[size_t(f)];
                std::optional<QString> item = reader.next();
                // With repetition, an exhausted subset without a read error starts over; without
                // repetition, or when the rewind fails, that file's line is skipped.
                if (!item && !m_settings.noRepetition && reader.error().isEmpty() && reader.rewind())
                    item = reader.next();
                if (!item)
                    continue;
                outputs[size_t(j)]->write(withCommas(*item));
            }
        }
        progress->update(round, maximum);
    }
    progress->update(maximum, maximum, QStringLiteral("Ready"));
    bool written = true;
    for (int j = 0; j < n; ++j)
        if (!outputs[size_t(j)]->close(&error))
            written = fail(seedName(j), error);
    subsets.closeAndDelete();
    progress->close();
    if (!written)
        return false;

    QString report = QStringLiteral("The next mixed files were generated:");
    for (int j = 0; j < n; ++j)
        report += QStringLiteral("\r\nMix_%1_").arg(j) + DerivedMixName(seedName(j), QLatin1String(OutputSuffix));
    ShowPlainMessage(report, Mb::Information);
    OpenFolder(m_folder);
    return true;
}

bool PhraseFileMix::MixByRow(qint64 size)
{
    const int n = int(m_settings.seedPaths.size());
    QStringList subsetPaths;
    for (int f = 0; f < n; ++f)
        subsetPaths.append(pathOf(workName(seedName(f), SubsetSuffix)));
    Subsets subsets;
    QString error;
    if (!subsets.open(subsetPaths, &error))
        return fail(QString(), error);

    const bool toProject = m_settings.toProject;
    QString outFolder;
    if (!toProject) {
        outFolder = pathOf(rowOutputFolderName());
        if (!MakePath(outFolder))
            return fail(QString(), QStringLiteral("Could not create the folder %1.").arg(QDir::toNativeSeparators(outFolder)));
        m_result.outputFolder = outFolder;
    }
    auto progress = openProgress(ProgressStyle::Bar, QStringLiteral("Updating Portalis Content Boxes..."));
    const qint64 maximum = roundHalfEven(size, n);
    // Each box takes one phrase per subset: size 10 and 3 files give 3 boxes of up to 3 phrases.
    const qint64 boxes = size / n;
    std::unique_ptr<DBTransaction> transaction;
    if (toProject)
        transaction = std::make_unique<DBTransaction>();
    int made = 0;
    bool written = true;
    for (qint64 u = 1; u <= boxes; ++u) {
        QString text;
        for (int f = 0; f < n; ++f) {
            std::optional<QString> item = subsets.readers[size_t(f)]->next();
            if (!item)
                continue; // an exhausted subset is skipped
            QString mark = QStringLiteral(".");
            // Position 0 sets no break; with 2, the phrase from the third file ends the paragraph.
            if (m_settings.delimiterPosition > 0 && f == m_settings.delimiterPosition)
                mark = toProject ? QStringLiteral(". <p>") : QStringLiteral(" .<p>");
            text += u' ' + withCommas(*item) + mark;
        }
        if (toProject) {
            // Each box ends with its own paragraph mark; a box the database refused is not
            // counted.
            if (DBAddContent(m_settings.targetProjectId, text + QStringLiteral(" <p>"), m_settings.noRepetition))
                ++made;
        } else {
            // A text file is read as it stands: no markup, and no doubled
            // full stops where a phrase's end character meets the closing mark.
            text.remove(QStringLiteral("<p>"));
            text = text.simplified();
            // For example, " one. two .<p> three." becomes "one. two. three.".
            text.replace(QStringLiteral(" ."), QStringLiteral("."));
            while (text.contains(QStringLiteral("..")))
                text.replace(QStringLiteral(".."), QStringLiteral("."));
            const QString path = outFolder + QStringLiteral("/Content_N_%1.txt").arg(u);
            if (!WriteTextFile(path, text.trimmed())) {
                written = fail(QString(), QStringLiteral("Could not write %1.").arg(QDir::toNativeSeparators(path)));
                break;
            }
            m_result.outputs.append(path);
            ++made;
        }
        progress->update(u, maximum);
    }
    // A failed commit writes nothing, so no box counts; a transaction that never began is not
    // committed.
    if (transaction && transaction->ok() && !transaction->commit()) {
        made = 0;
        written = fail(QString(), LastDatabaseError().description);
    }
    m_result.boxes = made;
    progress->update(maximum, maximum, QStringLiteral("Ready"));
    subsets.closeAndDelete();
    progress->close();
    if (!written)
        return false;

    if (toProject) {
        ShowPlainMessage(QString::number(made) + QStringLiteral(" contents boxes were generated in Portalis Project."),
                         Mb::Information);
    } else {
        // The folder is named in both variants: the files are found by it.
        ShowPlainMessage(QString::number(made) + QStringLiteral(" contents boxes were generated as .txt Files.\r\n") +
                             QStringLiteral("In Folder ") + QFileInfo(outFolder).fileName(),
                         Mb::Information);
    }
    if (m_settings.noRepetition)
        OpenFolder(m_folder);
    else
        m_settings.targetProjectId = 0;
    return true;
}

} // namespace wv
