#pragma once
// The layout the footage and sound pages share: a category column on the left with the Back button
// over the category list, and a thumbnail browser filling the rest.
#include "platform/vcl/Graphics.h"

#include <QString>

#include <cstdint>

class TComponent;
class TImageButton;
class TImageEnMView;
class TLabel;
class TListBox;
class TPanel;
class TProgressBar;
class TWinControl;

namespace mediapages
{

struct TMediaPageLayout {
    TPanel *PanelCategories = nullptr;
    TPanel *PanelButtonBack = nullptr;
    TImageButton *ButtonBack = nullptr;
    TListBox *ListCategories = nullptr;
    TPanel *PanelBrowser = nullptr;
    TImageEnMView *Browser = nullptr;
};

struct TMediaPageNames {
    const char *Categories;   // the category column
    const char *List;         // the category list
    const char *BrowserPanel; // the panel around the browser
    const char *Browser;      // the browser
};

// Builds the page's controls on Page; ColumnWidth and ColumnColour are the category column's, the
// browser's thumbnails ThumbWidth × ThumbHeight on BrowserColour. Handlers are the caller's.
TMediaPageLayout BuildMediaPageLayout(TComponent *Owner, TWinControl *Page, const TMediaPageNames &Names,
                                      int32_t ColumnWidth, TColor ColumnColour, TColor BrowserColour,
                                      int32_t ThumbWidth, int32_t ThumbHeight);

// The strip over a browser with the page's title and a hint under it; it grows with the hint.
struct TFilesHintPanel {
    TPanel *PanelHintFiles = nullptr;
    TLabel *LabelFiles = nullptr;
    TLabel *LabelHintFiles = nullptr;
    int32_t PanelHintFilesHeight = 0;
};

TFilesHintPanel BuildFilesHintPanel(TComponent *Owner, TWinControl *Parent, const QString &Title,
                                    const QString &Hint, TColor Colour);
// The hint label measured again at the strip's width; the strip no lower than designed.
void FitFilesHintPanel(const TFilesHintPanel &Hint);

// A fill of more entries than this shows the loading panel.
inline constexpr int32_t kLoadPanelEntries = 15;

// The "loading the file list" panel with its progress bar, centred over a browser while it fills.
struct TLoadPanel {
    TPanel *Panel = nullptr;
    TLabel *Label = nullptr;
    TProgressBar *Bar = nullptr;
};

struct TLoadPanelNames {
    const char *Panel;
    const char *Label;
    const char *Bar;
};

TLoadPanel BuildLoadPanel(TComponent *Owner, TWinControl *Parent, const TLoadPanelNames &Names);
// A fill of Count entries begins: the bar runs 0..Count and the panel shows (painted at once) for more
// than kLoadPanelEntries.
void BeginLoadPanel(const TLoadPanel &Load, int32_t Count);
void EndLoadPanel(const TLoadPanel &Load);

} // namespace mediapages
