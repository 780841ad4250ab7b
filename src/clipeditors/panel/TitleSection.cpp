/*
 * Builds a button that opens the title editor on the selected clip, enabled by Refresh for clips
 * of kind 4 alone.
 */
#include "src/clipeditors/panel/TitleSection.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/clipeditors/panel/FormOptions.h"
#include "src/project/VideoItem.h"

#include <algorithm>

TTitleSection::TTitleSection(TFormOptions &AForm) : TPanelSection(AForm)
{
    // The form owns the button and frees it, so the section keeps a plain pointer.
    ButtonEditTitles = new TButton(&Form);
    ButtonEditTitles->SetName(QStringLiteral("ButtonEditTitles"));
    ButtonEditTitles->SetParent(Form.PanelEditTitles);
    ButtonEditTitles->SetCaption(QString::fromUtf16(u"Редактировать титры"));
    ButtonEditTitles->SetBounds(24, 33, 220, 32);
    Form.PanelEditTitles->OnResize = [this](TObject *) {
        // Keeps the left margin on both sides: a panel 200 wide gives 152, and one under 48 gives
        // 0.
        ButtonEditTitles->SetWidth(
            std::clamp(Form.PanelEditTitles->Width() - 2 * ButtonEditTitles->Left(), 0, 220));
    };
    ButtonEditTitles->OnClick = [this](TObject *) { ButtonEditTitlesClick(); };
    Form.PanelEditTitles->SetHeight(25 + 8 + 40);
}

void TTitleSection::Refresh()
{
    const TVideoItem *item = Services().SelectedItem();
    ButtonEditTitles->SetEnabled(item && item->TypeItem == 4);
}

void TTitleSection::ButtonEditTitlesClick()
{
    // Tested again, because the selection may have changed since the last Refresh.
    const TVideoItem *item = Services().SelectedItem();
    if (!item || item->TypeItem != 4)
        return;
    Host()->OpenTitleEditor(Services().SelectedIndex());
}
