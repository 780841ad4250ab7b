#pragma once
// The layout the footage and sound pages share: a category column on the left with the Back button
// over the category list, and a thumbnail browser filling the rest.
#include "platform/vcl/Graphics.h"

#include <QString>

#include <cstdint>

class TComponent;
class TImageButton;
class TImageEnMView;
class TListBox;
class TPanel;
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

} // namespace mediapages
