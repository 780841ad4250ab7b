#pragma once
// Shared by the document tests: a document over its own timeline, and small pictures on disk.
#include "platform/rtl/Exceptions.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/timeline/TimeLineModel.h"
#include "tests/common/TestSupport.h"

#include <QImage>
#include <gtest/gtest.h>

namespace docfixtures
{

// A document over its own timeline; the timeline outlives the document.
struct TDoc {
    explicit TDoc(TProjectHost *Host = nullptr) : Doc(Host) { Doc.StoryBoard = &TimeLine; }
    TTimeLineModel TimeLine;
    TProjectVideoEditor Doc;
};

// What loading File into a fresh document gave: whether it loaded, and the refusal's text.
struct TLoadOutcome {
    bool Loaded = false;
    QString Refusal;
};

inline TLoadOutcome LoadFresh(const QString &File)
{
    TDoc d;
    TLoadOutcome outcome;
    try {
        outcome.Loaded = d.Doc.LoadProject(File);
    } catch (const EReadError &E) {
        outcome.Refusal = E.Message();
    }
    return outcome;
}

// A W x H picture of one colour saved in Dir as Name; its path.
inline QString SavePicture(testsupport::TempDir &Dir, const QString &Name, int W, int H)
{
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(0xFF336699);
    const QString path = Dir.file(Name);
    EXPECT_TRUE(image.save(path));
    return path;
}

} // namespace docfixtures
