#pragma once

#include <QString>
#include <functional>

namespace korva::dispatch {

// What a run of the dispatch report tells about its progress, and how it
// runs its long statements. DispatchRun calls run() with each statement of a
// step (the working query, then the slaughter summary) and page() for every
// page its output makes; an observer shows them and may stop the run: a
// statement stopped by db::Session::cancel() throws db::DbError
// ErrorCancelled, and run() or page() throw the same when asked to stop
// between statements or pages (cancelledError()).
//
// The default runs each statement on the calling thread and shows nothing.
class RunProgress
{
public:
    enum class Step
    {
        Consulting,  // the working query
        Summarising, // the slaughter summary
        Generating,  // the pages of the output
    };

    virtual ~RunProgress() = default;

    // Runs statement (which reads the database) for step and returns when it
    // is done; rethrows what it throws.
    virtual void run(Step step, const std::function<void()> &statement);
    // Page number (from 1) of the output is being made.
    virtual void page(int number);

    // The status line of a step in the interface language (1 Portuguese,
    // 2 Spanish, 3 English; another number gives Portuguese); page is the
    // page being made while generating.
    static QString caption(Step step, int page, int language);
    // The status line once the user stopped the run.
    static QString cancelledCaption(int language);
    // The error of a run the user stopped: db::DbError ErrorCancelled, "ORA-01013".
    [[noreturn]] static void throwCancelled();
};

} // namespace korva::dispatch
