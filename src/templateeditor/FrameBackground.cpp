// The background tab: the page filled with a solid colour or a picture file.
#include "src/templateeditor/FrameTitleTemplate.h"

#include "platform/gr32/GR32.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFirstPage.h"
#include "src/graphics/VyqObjectEx.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqTexture.h"
#include "src/graphics/VyqView.h"

// Builds the controls that choose the page fill and carries their values to and from the first
// page's Fill. SettingsBkgndToPanel copies the fill into the controls, and SettingsPanelToBkgnd
// writes the controls back and repaints the view. Colour and file choices set their own value
// first, then check the matching radio button and end in SettingsPanelToBkgnd.
// FUpdatingComponents, shared with UpdateComponents, stops changes made from code from being
// written back as if the user had made them.
void TFrameTitleTemplate::BuildBackground()
{
    ButtonBgSolid = new TRadioButton(this);
    ButtonBgSolid->SetName(QStringLiteral("ButtonBgSolid"));
    ButtonBgSolid->SetParent(TabSheetBackground);
    ButtonBgSolid->SetCaption(QString::fromUtf16(u"Цвет"));
    ButtonBgSolid->SetBounds(8, 12, 160, 24);
    ShapeBgSolid = new TPanel(this);
    ShapeBgSolid->SetName(QStringLiteral("ShapeBgSolid"));
    ShapeBgSolid->SetParent(TabSheetBackground);
    ShapeBgSolid->SetShowCaption(false);
    ShapeBgSolid->SetBounds(176, 10, 60, 28);
    ShapeBgSolid->SetColor(clBlack);
    ButtonBgPicture = new TRadioButton(this);
    ButtonBgPicture->SetName(QStringLiteral("ButtonBgPicture"));
    ButtonBgPicture->SetParent(TabSheetBackground);
    ButtonBgPicture->SetCaption(QString::fromUtf16(u"Картинка"));
    ButtonBgPicture->SetBounds(8, 52, 160, 24);
    ButtonBgSelectPicture = new TButton(this);
    ButtonBgSelectPicture->SetName(QStringLiteral("ButtonBgSelectPicture"));
    ButtonBgSelectPicture->SetParent(TabSheetBackground);
    ButtonBgSelectPicture->SetCaption(QString::fromUtf16(u"Выбрать..."));
    ButtonBgSelectPicture->SetBounds(176, 50, 120, 28);
    ColorDialog = new TColorDialog(this);
    ColorDialog->SetName(QStringLiteral("ColorDialog"));

    ButtonBgSolid->OnClick = [this](TObject *) { SettingsPanelToBkgnd(); };
    ButtonBgPicture->OnClick = [this](TObject *) { SettingsPanelToBkgnd(); };
    ShapeBgSolid->OnMouseDown = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
        ShapeBgSolidMouseDown(Sender);
    };
    ButtonBgSelectPicture->OnClick = [this](TObject *) { ButtonBgSelectPictureClick(QString()); };
}

void TFrameTitleTemplate::SettingsBkgndToPanel()
{
    const bool was = FUpdatingComponents;
    FUpdatingComponents = true;
    if (TVyqPage *page = FirstPage(ProjectViewMenu->View()); page != nullptr && page->Fill() != nullptr) {
        // A fill in any other mode leaves both buttons unchecked, which UpdateComponents reads as
        // TEditBackground::None.
        ButtonBgSolid->SetChecked(page->Fill()->Mode() == fm_Solid);
        ButtonBgPicture->SetChecked(page->Fill()->Mode() == fm_Picture);
        ShapeBgSolid->SetColor(WinColor(page->Fill()->Solid()));
    }
    // Restored rather than cleared, so inside an outer update the flag stays set and the
    // UpdateComponents call below returns at once.
    FUpdatingComponents = was;
    UpdateComponents();
}

void TFrameTitleTemplate::SettingsPanelToBkgnd()
{
    if (FUpdatingComponents)
        return;
    // Runs before the page check, so the enabled controls follow the radio buttons even when there
    // is no page to write to.
    UpdateComponents();
    TVyqPage *page = FirstPage(ProjectViewMenu->View());
    if (page == nullptr || page->Fill() == nullptr)
        return;
    {
        // The inner block ends the bracket before Invalidate asks for the repaint.
        TVyqUpdateBracket bracket(*page->Fill());
        if (ButtonBgSolid->Checked())
            page->Fill()->SetMode(fm_Solid);
        else if (ButtonBgPicture->Checked())
            page->Fill()->SetMode(fm_Picture);
        // Written in picture mode too, so the fill's colour matches the swatch when the user goes
        // back to solid.
        page->Fill()->SetSolid(Color32(ShapeBgSolid->Color()));
    }
    ProjectViewMenu->Invalidate();
}

void TFrameTitleTemplate::ShapeBgSolidMouseDown(TObject *)
{
    ColorDialog->Color = ShapeBgSolid->Color();
    if (ColorDialog->Execute())
        SetBgSolidColour(ColorDialog->Color);
}

void TFrameTitleTemplate::SetBgSolidColour(TColor Colour)
{
    // The swatch is where SettingsPanelToBkgnd reads the colour, so it must change first.
    ShapeBgSolid->SetColor(Colour);
    FUpdatingComponents = true;
    ButtonBgSolid->SetChecked(true);
    // Must be cleared before the next call, which otherwise returns without writing anything.
    FUpdatingComponents = false;
    SettingsPanelToBkgnd();
}

// A non-empty File skips the dialog; the button passes an empty one to ask the user, and
// cancelling changes nothing.
void TFrameTitleTemplate::ButtonBgSelectPictureClick(const QString &File)
{
    QString file = File;
    if (file.isEmpty()) {
        OpenDialog->FileName.clear();
        if (!OpenDialog->Execute())
            return;
        file = OpenDialog->FileName;
    }
    TVyqPage *page = FirstPage(ProjectViewMenu->View());
    if (page == nullptr || page->Fill() == nullptr || page->Fill()->Picture() == nullptr)
        return;
    page->Fill()->Picture()->SetFileName(file);
    FUpdatingComponents = true;
    ButtonBgPicture->SetChecked(true);
    FUpdatingComponents = false;
    SettingsPanelToBkgnd();
}
