#pragma once
// The picture catalogue: the mask, light and toning pictures under "Data/EffTextures/", grouped in
// category folders, from which a parameter page takes its picture.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>
#include <memory>

class TButton;
class TImageEnMView;
class TListBox;
class TPanel;
class TStringList;

// The view's horizontal border and column count for its width: GridWidth 0 lets the view fit
// as many columns as it can.
struct TImageBrowserLayout {
    int32_t HorizBorder = 0;
    int32_t GridWidth = 0;
};
TImageBrowserLayout ImageBrowserLayout(int32_t ViewWidth, int32_t ScrollBarWidth, int32_t ThumbWidth);

// The name a category folder shows: "All" and "Classic" in the user's language, others as they are.
QString TextureCategoryCaption(const QString &Folder);

// True while a debugger traces this process.
bool RunningUnderDebugger();

class TFormImageBrowser : public TForm
{
public:
    explicit TFormImageBrowser(TComponent *AOwner);
    ~TFormImageBrowser() override;

    void FormCreate(TObject *Sender);
    void FormResize(TObject *Sender);
    // Lists the categories of the chosen catalogue and shows the one that holds SelectImage.
    void FillCatalog();
    // Shows the pictures of the category chosen in PuBox.
    void StaBoxClick(TObject *Sender);
    // The catalogue folder of LoadFromParam under the program folder, ending in "/".
    QString PathByParam() const;
    // The full path of the chosen picture; empty when none.
    QString SelectedFileName() const;
    // Category folder names, in PuBox's order.
    const TStringList &StaBox() const { return *FStaBox; }

    TListBox *PuBox = nullptr;
    TImageEnMView *TempView = nullptr;
    TPanel *PanelButtons = nullptr;
    TButton *BtnOk = nullptr;
    TButton *BtnCancel = nullptr;

    // 0 mask pictures, 1 light pictures, 2 toning pictures, any other value every texture.
    int32_t LoadFromParam = -1;
    // The picture chosen before, to be preselected; empty for none.
    QString SelectImage;
    // The category that holds SelectImage (0 when none).
    int32_t SelectCat = 0;

private:
    std::unique_ptr<TStringList> FStaBox;
};
