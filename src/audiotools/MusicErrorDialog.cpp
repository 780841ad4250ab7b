/*
 * Shows a modal error box for the music library, with a message, a button that opens a support
 * page and a close button. ShowMusicError creates the form, puts the text built by MusicErrorText
 * into its label and runs it. Either button ends the modal run through its modal result, and the
 * support button also opens the address held in SupportUrl.
 */
#include "src/audiotools/MusicErrorDialog.h"

#include "platform/vcl/SkinControls.h"
#include "src/cutting/FormParts.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProductInfo.h"

#include <QDesktopServices>
#include <QUrl>
#include <memory>

using cutting::Make;

namespace
{
QString Lang(const char *Key, const char16_t *Default)
{
    // Key goes through fromLatin1, so it has to stay plain ASCII, while Default is UTF-16 and can
    // carry Cyrillic.
    return ReadLangString(QStringLiteral("VERSION935"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}
} // namespace

TFormMusicError::TFormMusicError(TComponent *AOwner) : TForm(AOwner)
{
    SetName(QStringLiteral("FormMusicError"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(439);
    SetClientHeight(160);
    LabelMessage = Make<TsLabel>(this, this, "LabelMessage");
    LabelMessage->SetAutoSize(false);
    LabelMessage->SetWordWrap(true);
    LabelMessage->SetBounds(64, 24, 367, 89);
    LabelMessage->Font().Color = TColor(0x212121);
    SupportButton = Make<TsBitBtn>(this, this, "SupportButton");
    SupportButton->SetCaption(QString::fromUtf16(u"Служба поддержки"));
    SupportButton->SetDefault(true);
    SupportButton->SetModalResult(mrOk);
    SupportButton->SetBounds(168, 120, 150, 30);
    CloseButton = Make<TsBitBtn>(this, this, "CloseButton");
    CloseButton->SetCaption(QString::fromUtf16(u"Закрыть"));
    CloseButton->SetCancel(true);
    CloseButton->SetModalResult(mrCancel);
    CloseButton->SetBounds(326, 120, 105, 30);
    SupportButton->OnClick = [this](TObject *S) { SupportButtonClick(S); };
    TranslateForm(this, QString());
    // Set after TranslateForm, so whatever that call does to the window's title, this caption is
    // the one that stands.
    SetCaption(Lang("CAPTION_MUSIC_LIB_MAIN", u"Каталог музыки"));
    DoCreate();
}

void TFormMusicError::SupportButtonClick(TObject *)
{
    // A failure to start the browser is not the user's concern here.
    if (!SupportUrl.isEmpty())
        QDesktopServices::openUrl(QUrl(SupportUrl));
}

QString MusicErrorText(const QString &Text)
{
    return Text + QStringLiteral("\r\n\r\n") +
           ReadLangString(QStringLiteral("MusicLibrary"), QStringLiteral("MSG_MUSIC_SUPPORT"),
                          QString::fromUtf16(u"Обратитесь в службу технической поддержки."));
}

void ShowMusicError(TComponent *Owner, const QString &Text)
{
    // The smart pointer frees the form at the end of this call, also when ShowModal throws, so
    // closed windows do not pile up on Owner.
    const std::unique_ptr<TFormMusicError> Form(new TFormMusicError(Owner));
    Form->LabelMessage->SetCaption(MusicErrorText(Text));
    Form->ShowModal();
}
