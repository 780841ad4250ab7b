/*
 * Assigns marker pictures to a view's numbered handles, group by group, after checking that the
 * group's file exists. Handles the view does not have are skipped. The cursor of handle 0 and the
 * view's layer selection flag are set whether or not pictures were found.
 */
#include "src/graphics/ViewMarkers.h"

#include "platform/vcl/Controls.h"
#include "src/graphics/VyqView.h"

#include <QDir>
#include <QFileInfo>
#include <initializer_list>

namespace
{

void SetPicture(TVyqView &View, std::initializer_list<int> Corners, const QString &File)
{
    for (int index : Corners) {
        if (TVyqViewCorner *corner = View.GetCorner(index)) {
            corner->Style = vcs_Image;
            corner->SetImageFileName(File);
        }
    }
}

} // namespace

void ApplyViewMarkers(TVyqView &View, const QString &Folder)
{
    const QDir dir(Folder);
    const QString sides = dir.filePath(QStringLiteral("marker4.png"));
    if (QFileInfo::exists(sides)) {
        SetPicture(View, {2, 4, 6, 8}, sides);
        if (TVyqViewCorner *centre = View.GetCorner(5)) {
            // Handle 5 gets the file name too, but its style stays vcs_None, unlike the side
            // handles.
            centre->Style = vcs_None;
            centre->SetImageFileName(sides);
        }
    }
    const QString rotation = dir.filePath(QStringLiteral("marker2.png"));
    if (QFileInfo::exists(rotation))
        SetPicture(View, {10}, rotation);
    const QString corners = dir.filePath(QStringLiteral("marker3.png"));
    if (QFileInfo::exists(corners)) {
        SetPicture(View, {1, 3, 7, 9}, corners);
        // The crop handle is set together with the corners, so it depends on marker3.png being
        // there.
        if (TVyqViewCorner *crop = View.CornerCrop()) {
            crop->Style = vcs_Image;
            crop->SetImageFileName(dir.filePath(QStringLiteral("marker5.png")));
        }
    }
    if (TVyqViewCorner *move = View.GetCorner(0))
        move->Cursor = crHandPoint;
    View.SelectLayerTranparent = false;
}
