/*
 * Keeps the process-wide run flag and the installed progress factory; openProgress uses the
 * factory when one is set, otherwise a silent display that only lets events run and reports the
 * flag.
 */
#include "shell/progress.h"

#include <QCoreApplication>
#include <utility>

namespace wv {

namespace {
bool g_continue = true;

// Batch and test runs: no display, but cancellation through the flag still works.
class SilentProgress final : public Progress {
public:
    bool update(qint64, qint64, const QString&) override
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        return g_continue;
    }
    void close() override {}
};

ProgressFactory& factory()
{
    static ProgressFactory f;
    return f;
}
} // namespace

bool continueFlag() { return g_continue; }
void setContinueFlag(bool value) { g_continue = value; }

std::unique_ptr<Progress> openProgress(ProgressStyle style, const QString& caption)
{
    if (factory())
        return factory()(style, caption);
    return std::make_unique<SilentProgress>();
}

ProgressFactory installProgressFactory(ProgressFactory f)
{
    // std::exchange hands back the previous factory, so a temporary installer can put it back
    // afterwards.
    return std::exchange(factory(), std::move(f));
}

} // namespace wv
