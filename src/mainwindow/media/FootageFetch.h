#pragma once
// Fetching a missing footage clip of the footage page under the modal progress window.
#include <QString>

class TComponent;

// Downloads the clip Clip names from the footage folder at BaseUrl (the files server's footage
// address; empty when no server is set) to Clip, with Cancel offered; a failure is reported in a
// message. True when the clip is on disk afterwards.
bool FetchFootageClip(TComponent *Owner, const QString &Clip, const QString &BaseUrl);
