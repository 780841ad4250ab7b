#pragma once
// The small popup under the start window's recent-projects button: up to three recent projects,
// each a button with a small preview of the project and its name. A click opens that project.
#include "platform/vcl/Forms.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

class TImage;
class TImageButtonExt;
class TPanel;
class TStartHost;

// Text shortened to MaxWidth: kept whole when narrower, otherwise as many leading characters as fit
// with "..." (the first character plus "..." reaching MaxWidth ends the search).
QString EllipsizeText(const QString &Text, int32_t MaxWidth,
                      const std::function<int32_t(const QString &)> &Width);

class TFormRecentFiles : public TForm
{
public:
    // A project's preview AWidth wide; a null image when it has none.
    using TPreviewSource = std::function<QImage(const QString &ProjectFile, int32_t AWidth)>;

    TFormRecentFiles(TComponent *AOwner, TStartHost &Host, TPreviewSource Preview = {});
    ~TFormRecentFiles() override;

    TImage *ImageRecentFiles = nullptr;
    TImage *ImageTop = nullptr;
    TPanel *ImageItem1 = nullptr;
    TPanel *ImageItem2 = nullptr;
    TPanel *ImageItem3 = nullptr;
    TImage *ImageItem2Top = nullptr;
    TImage *ImageItem3Top = nullptr;
    TImage *ImageBottom = nullptr;
    TImageButtonExt *ImageButton1 = nullptr;
    TImageButtonExt *ImageButton2 = nullptr;
    TImageButtonExt *ImageButton3 = nullptr;

    // Paths shown, in row order, and each row's index in the recent list.
    QStringList RecentFiles;
    std::vector<int32_t> IndexRecentFiles;
    std::array<TImageButtonExt *, 3> RecentFilesButtons{};
    // Opens a chosen project (the start window's own open path).
    std::function<void(const QString &ProjectFile)> OnOpenProject;
    // Whether the mouse is over the start window's recent-projects button (whose own click toggles).
    std::function<bool()> OverOwnerButton;
    // Told when the popup hides itself.
    TNotifyEvent OnHidden;

    void InitButtonsRecentFiles();
    void RecentFileButtonClick(TObject *Sender);
    void FormDeactivate(TObject *Sender);
    // The pixels under the popup, in its own coordinates.
    void SetBackground(const QImage &Pixels);

private:
    TStartHost &FHost;
    TPreviewSource FPreview;
    double FScale = 1;
};

extern TFormRecentFiles *FormRecentFiles;
