#pragma once
// TFormMusicError: tells that a track could not be fetched, with a way to the support page.
#include "platform/vcl/Forms.h"

class TsLabel;
class TsBitBtn;

class TFormMusicError : public TForm
{
public:
    explicit TFormMusicError(TComponent *AOwner);
    TsLabel *LabelMessage = nullptr;
    TsBitBtn *SupportButton = nullptr;
    TsBitBtn *CloseButton = nullptr;
    void SupportButtonClick(TObject *Sender);
};

// The text the window shows for Text: Text, an empty line and the support line.
QString MusicErrorText(const QString &Text);
// Modal; the window is freed when it closes.
void ShowMusicError(TComponent *Owner, const QString &Text);
