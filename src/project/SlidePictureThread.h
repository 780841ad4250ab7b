#pragma once
// A background thread that takes slide-picture work from the document. The main window lends its
// slide-picture refresher, so that every slide picture is made on one background path; without one
// the document makes a load's pictures on a thread of its own.
#include <functional>

// Called by the work between its steps: waits while the thread is paused; false when the work is
// to end at once.
using TPictureWorkGoOn = std::function<bool()>;
using TPictureWork = std::function<void(const TPictureWorkGoOn &GoOn)>;

class TSlidePictureThread
{
public:
    virtual ~TSlidePictureThread() = default;
    // Main thread: Work runs once on the thread, after the work posted before it. Work still
    // waiting when the thread ends runs there with a GoOn that answers false. False when the
    // thread takes no work (not started or ended); Work is then dropped unrun.
    virtual bool PostPictureWork(TPictureWork Work) = 0;
};
