/*
 * Holds the single registry of CLI commands. `commands()` builds the list once, on its first call,
 * through a function-local static, and returns the same vector on every later call. Commands sit
 * in the order they were pushed, and the registry owns each one through its unique_ptr.
 */
#include "cli/command.h"

#include "cli/analyze.h"
#include "cli/contents.h"
#include "cli/db.h"
#include "cli/delink.h"
#include "cli/demo.h"
#include "cli/paragraphs.h"
#include "cli/phrases.h"
#include "cli/insert.h"
#include "cli/project.h"
#include "cli/synonymize.h"

namespace wv::cli {

const std::vector<std::unique_ptr<Command>>& commands()
{
    static const auto list = [] {
        std::vector<std::unique_ptr<Command>> l;
        l.push_back(std::make_unique<Demo>());
        l.push_back(std::make_unique<Db>());
        l.push_back(std::make_unique<Synonymize>());
        l.push_back(std::make_unique<Project>());
        l.push_back(std::make_unique<Analyze>());
        l.push_back(std::make_unique<Paragraphs>());
        l.push_back(std::make_unique<Phrases>());
        l.push_back(std::make_unique<Contents>());
        l.push_back(std::make_unique<Mix>());
        l.push_back(std::make_unique<Insert>());
        l.push_back(std::make_unique<Delink>());
        return l;
    }();
    return list;
}

} // namespace wv::cli
