/*
 * Runs the phrases command: reads one phrase file, finds its active columns and how many phrases
 * they make, and then either counts the phrases, adds them to a project as keywords, or streams
 * them as lines. Streaming goes through BackgroundWriter, so WritePhraseLines fills the next block
 * while the previous one is written to a ReplaceFile or to standard output. Keywords are gathered
 * in memory and sent in one DBAddKeywords call, and that path is capped at KeywordLimit phrases
 * before any phrase is made.
 */
#include "cli/phrases.h"

#include "export/projectdatabase.h"
#include "phrasegen/phrasegen.h"
#include "shell/replacefile.h"

#include <QFileInfo>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace wv::cli {

namespace {

namespace Exit {
inline constexpr int Ok = 0;
inline constexpr int NotDone = 1; // too few columns, too many keywords, no such project
inline constexpr int Usage = 2;
inline constexpr int CannotOpen = 3; // the phrase file or the project database
inline constexpr int Failed = 4; // a write error
} // namespace Exit

// The site builder takes no more keywords per project than the phrase list sends.
constexpr int KeywordLimit = 1000;

void fail(const QString& text)
{
    Command::err() << "wordvane-cli phrases: " << text << Qt::endl;
}

// "space", "null" (end only) or exactly one character.
bool parseSeparator(const QString& text, bool allowNull, QString& value)
{
    // The keywords match in any case: "SPACE" also gives a single space.
    if (text.compare(QLatin1String("space"), Qt::CaseInsensitive) == 0) {
        value = QStringLiteral(" ");
        return true;
    }
    // null is accepted only for --end and leaves the value empty, so the phrases end with no
    // character.
    if (allowNull && text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
        value.clear();
        return true;
    }
    // Any other text must be exactly one character and not a line break: "ab" or a newline returns
    // false, and the caller reports a usage error.
    if (text.size() == 1 && text != QLatin1String("\n") && text != QLatin1String("\r")) {
        value = text;
        return true;
    }
    return false;
}

// Writes each block on a thread of its own: the kernel's copy into the file
// takes about as long as making the lines, and runs beside the making of the
// next block. The generator leaves a block unchanged until the next hand-over
// returns, which first waits for the block before.
class BackgroundWriter {
public:
    using Write = std::function<bool(const char* data, size_t size)>;
    // m_write runs only on the background thread, one call at a time.
    explicit BackgroundWriter(Write write)
        : m_write(std::move(write))
        , m_thread([this] { loop(); })
    {
    }
    // finish waits for the pending block before m_stop is set; loop returns only when nothing is
    // busy, so a block that was handed over is always written.
    ~BackgroundWriter()
    {
        finish();
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_ready.notify_one();
        m_thread.join();
    }
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // False once a write failed. Size 0 only waits for the block before.
    bool submit(const char* data, size_t size)
    {
        std::unique_lock lock(m_mutex);
        // Waits until the previous block is written, so at most one block is in flight at a time.
        m_idle.wait(lock, [this] { return !m_busy; });
        // A failure sticks: after one failed write, every later submit returns false and hands
        // nothing over.
        if (m_failed || size == 0)
            return !m_failed;
        // Only the pointer is kept, not a copy, so the caller's buffer must stay unchanged until
        // the next submit or finish returns.
        m_data = data;
        m_size = size;
        m_busy = true;
        // Returns without waiting for this write, so the caller can build the next block while it
        // runs.
        m_ready.notify_one();
        return true;
    }
    // Waits for the last block; false when any write failed.
    bool finish()
    {
        std::unique_lock lock(m_mutex);
        // The same wait as in submit, without handing over a block.
        m_idle.wait(lock, [this] { return !m_busy; });
        return !m_failed;
    }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Wakes for a new block or for the stop request; m_busy is checked first, so a block
            // still pending at stop is written before the loop ends.
            m_ready.wait(lock, [this] { return m_busy || m_stop; });
            if (!m_busy)
                return;
            const char* const data = m_data;
            const size_t size = m_size;
            // The write runs with the lock released, so the mutex is held only to read and set the
            // flags; a submit that arrives meanwhile waits on m_idle.
            lock.unlock();
            const bool ok = m_write(data, size);
            lock.lock();
            // Once set, m_failed is never cleared.
            m_failed = m_failed || !ok;
            m_busy = false;
            m_idle.notify_one();
        }
    }

    Write m_write;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_idle;
    const char* m_data = nullptr;
    size_t m_size = 0;
    // True from a hand-over until its write returns; submit and finish both wait for it to clear.
    bool m_busy = false;
    bool m_failed = false;
    // Set only by the destructor, after finish.
    bool m_stop = false;
    std::thread m_thread; // last: starts once the rest is in place
};

int addToProject(const QCommandLineParser& parser, const PhraseColumns& columns, int columnCount,
                 const GenerateOptions& options)
{
    // The count is checked before any phrase is made, so an oversized file never builds its list:
    // 1000 phrases pass and 1001 are refused.
    const quint64 total = CombinationCount(columns, columnCount);
    if (total > quint64(KeywordLimit)) {
        fail(QStringLiteral("the file makes %1 phrases; a project takes at most %2 keywords at a time.")
                 .arg(total)
                 .arg(KeywordLimit));
        return Exit::NotDone;
    }
    QStringList phrases;
    // Every phrase is collected in memory; returning true keeps the generation going.
    FucArmado(columns, columnCount, options, [&](std::string_view p) {
        phrases << QString::fromUtf8(p.data(), qsizetype(p.size()));
        return true;
    });

    const bool given = parser.isSet(QStringLiteral("project-db"));
    // Without --project-db the path stays empty; the option's help names the registered database
    // as the default in that case.
    const QString path = given ? QFileInfo(parser.value(QStringLiteral("project-db"))).absoluteFilePath() : QString();
    if (given && !QFileInfo(path).isFile()) {
        fail(QStringLiteral("Could not find the file %1.").arg(path));
        return Exit::CannotOpen;
    }
    // Opening the database and checking its tables form one gate; an empty error description is
    // reported as a missing registration. DBClose runs on every return after this point.
    if (!DBOpen(path) || !DBCheckFile(ProjectDatabase()->path())) {
        fail(LastDatabaseError().description.isEmpty() ? QStringLiteral("no project database is registered.")
                                                       : LastDatabaseError().description);
        DBClose();
        return Exit::CannotOpen;
    }
    const QString shown = parser.value(QStringLiteral("to-project")).trimmed();
    // The display name is mapped back to the stored one, so the help's "New Project" finds
    // "_default".
    const ProjectInfo info = DBGetProject(projectNameFromDisplay(shown));
    if (info.Pid == 0) {
        fail(QStringLiteral("There is no project named \"%1\".").arg(shown));
        DBClose();
        return Exit::NotDone;
    }
    // All phrases go in one call; r.added is printed just as the database returns it.
    const KeywordBatchResult r = DBAddKeywords(info.Pid, phrases);
    DBClose();
    if (r.failed) {
        fail(LastDatabaseError().description);
        return Exit::Failed;
    }
    Command::out() << "Added " << r.added << " keywords to \"" << shown << "\"." << Qt::endl;
    return Exit::Ok;
}

} // namespace

void Phrases::setUp(QCommandLineParser& parser) const
{
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The phrase generator file (.pgf)."));
    parser.addOptions({
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("Write the phrases to this file, one a line (default: standard output)."), QStringLiteral("out")},
        {QStringLiteral("separator"), QStringLiteral("The word separator: one character or \"space\" (default)."),
         QStringLiteral("c")},
        {QStringLiteral("end"), QStringLiteral("The end character: one character, \"null\" or \"space\" (default \".\")."),
         QStringLiteral("c")},
        {QStringLiteral("count"), QStringLiteral("Print the number of phrases only.")},
        {QStringLiteral("to-project"),
         QStringLiteral("Add the phrases as keywords to this project (\"New Project\" stands for \"_default\")."),
         QStringLiteral("name")},
        {QStringLiteral("project-db"), QStringLiteral("With --to-project: the project database file (default: the registered one)."),
         QStringLiteral("file")},
    });
}

int Phrases::run(const QCommandLineParser& parser)
{
    const QStringList args = parser.positionalArguments();
    // Exactly one file is taken; more than one is a usage error, not ignored.
    if (args.size() != 1) {
        fail(QStringLiteral("usage: wordvane-cli phrases FILE.pgf [-o OUT] [--separator C] [--end C|null|space] [--count]"));
        return Exit::Usage;
    }
    GenerateOptions options;
    // A separator or end that is not given keeps the value GenerateOptions starts with.
    if (parser.isSet(QStringLiteral("separator"))
        && !parseSeparator(parser.value(QStringLiteral("separator")), false, options.separator)) {
        fail(QStringLiteral("--separator takes one character or \"space\"."));
        return Exit::Usage;
    }
    if (parser.isSet(QStringLiteral("end")) && !parseSeparator(parser.value(QStringLiteral("end")), true, options.end)) {
        fail(QStringLiteral("--end takes one character, \"null\" or \"space\"."));
        return Exit::Usage;
    }
    const bool toProject = parser.isSet(QStringLiteral("to-project"));
    if (parser.isSet(QStringLiteral("project-db")) && !toProject) {
        fail(QStringLiteral("--project-db goes with --to-project."));
        return Exit::Usage;
    }
    // Adding to a project writes no lines and counts nothing, so these options clash with it.
    if (toProject && (parser.isSet(QStringLiteral("output")) || parser.isSet(QStringLiteral("count")))) {
        fail(QStringLiteral("--to-project does not go with --output or --count."));
        return Exit::Usage;
    }

    PhraseColumns read;
    QString error;
    if (!readPhraseFile(args[0], read, &error)) {
        fail(error);
        return Exit::CannotOpen;
    }
    const ColumnState state = ColumnState::fromLoadedFile(read);
    const int columnCount = ActiveColumnCount(state);
    // With fewer than two active columns no phrase can be made, so total is 0 and CombinationCount
    // is not called.
    const quint64 total = columnCount >= 2 ? CombinationCount(state.columns, columnCount) : 0;

    // --count is answered before the column check, so a file that makes no phrases prints 0 and
    // succeeds.
    if (parser.isSet(QStringLiteral("count"))) {
        out() << total << Qt::endl;
        return Exit::Ok;
    }
    if (columnCount < 2) {
        fail(QStringLiteral("%1 makes no phrases: it needs words in at least two columns.").arg(args[0]));
        return Exit::NotDone;
    }
    if (toProject)
        return addToProject(parser, state.columns, columnCount, options);

    GenerateOutcome outcome;
    if (parser.isSet(QStringLiteral("output"))) {
        // Replaced in one step, the old file kept when the run fails; not
        // synced to the disk, as a file this size would wait on it for seconds.
        ReplaceFile file(parser.value(QStringLiteral("output")));
        if (!file.open()) {
            fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
            return Exit::CannotOpen;
        }
        // written is read once the writer's scope ends: its destructor joins the thread, so no
        // write is still running when commit replaces the file.
        bool written;
        {
            BackgroundWriter writer([&](const char* data, size_t size) { return file.write(data, size); });
            outcome = WritePhraseLines(state.columns, columnCount, options, [&](const char* data, size_t size) {
                return writer.submit(data, size);
            });
            written = writer.finish();
        }
        // The file is committed only when generation finished, every block was written and the
        // commit itself succeeds; any other outcome reports the file's error and exits with
        // Failed.
        if (outcome != GenerateOutcome::Done || !written || !file.commit()) {
            fail(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
            return Exit::Failed;
        }
        return Exit::Ok;
    }
    // Text already queued on the Qt stream is flushed first, so it comes before the raw fwrite
    // output.
    out().flush();
    bool written;
    {
        // The phrases bypass the Qt stream and go straight to stdout; a short fwrite counts as a
        // failed block.
        BackgroundWriter writer([](const char* data, size_t size) { return std::fwrite(data, 1, size, stdout) == size; });
        outcome = WritePhraseLines(state.columns, columnCount, options, [&](const char* data, size_t size) {
            return writer.submit(data, size);
        });
        written = writer.finish();
    }
    // The final fflush reports errors in data still held in stdout's buffer.
    const bool ok = outcome == GenerateOutcome::Done && written && std::fflush(stdout) == 0;
    if (!ok) {
        fail(QStringLiteral("could not write the phrases."));
        return Exit::Failed;
    }
    return Exit::Ok;
}

} // namespace wv::cli
