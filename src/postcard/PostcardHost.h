#pragma once
// What the postcard wizard needs from the main window. The main window answers through an adapter;
// tests answer with a stand-in. Main thread only.
#include "platform/rtl/Types.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TBitmap32;
class TForm;
class TMemoryStream;

namespace postcard
{
enum class TRatioItem : uint8_t;
}

// The shared open dialog's settings for one run.
struct TPostcardOpenDialog {
    QString Filter;
    int32_t FilterIndex = 1;
    QString FileName;
    QString InitialDir;
    bool MultiSelect = true;
};

class TPostcardHost
{
public:
    virtual ~TPostcardHost() = default;

    // The main window (owner and centre of the wizard's dialogs); nullptr in a test without one.
    virtual TForm *MainWindow() = 0;
    // The per-user data folder, ending with a separator.
    virtual QString AppDataPath() const = 0;
    // The per-user postcard template folder (downloaded content lands there), ending with "/".
    virtual QString UserPostcardTemplatesFolder() const = 0;
    // The picture drawn on thumbnails of templates whose content is not installed; null for none.
    virtual const TBitmap32 *DownloadIcon() const = 0;
    // The picture of transition Index, null when there is none.
    virtual const TBitmap32 *TransitionIcon(int32_t Index) const = 0;
    // Runs the main window's open dialog for media files; the chosen files, none when cancelled.
    virtual QStringList RunOpenDialog(const TPostcardOpenDialog &Settings) = 0;
    // Opens a saved project held in Stream as the current project (the finished postcard).
    virtual void ProjectOpenFromStream(TMemoryStream &Stream) = 0;
    // The main project takes the postcard's ratio and the main window checks the ratio menu item
    // Item (src/postcard/Generation.h names them).
    virtual void SetProjectRatio(TPoint Ratio, postcard::TRatioItem Item) = 0;
    // Starts a new empty project in the main window (its new-project command), before the
    // postcard is opened.
    virtual void NewProject() = 0;
};
