#pragma once
// The waiting window of a download: set up and watched the same way wherever a file is fetched.
#include <cstdint>
#include <functional>

class TProgressForm;

// Takes the running operation's captions when one is open, offers Cancel and counts to 100.
void PrepareDownloadProgress(TProgressForm &Dialog);

// Shows Dialog modally and looks at the work every 30 ms: Cancel calls Stop and closes it; once
// Finished says so, Cancel goes off, the bar fills and it closes; meanwhile the bar goes to
// Position(its maximum).
void WaitForDownload(TProgressForm &Dialog, const std::function<bool()> &Finished,
                     const std::function<int32_t(int32_t Max)> &Position, const std::function<void()> &Stop);
