#pragma once
// The note shown once in the program's life when a project is first saved from the menu: what
// saving a project means and where a video is saved instead.
#include "platform/vcl/Forms.h"

class TButton;
class TImage;
class TLabel;

class TFormFirstSave : public TForm
{
public:
    explicit TFormFirstSave(TComponent *AOwner);
    ~TFormFirstSave() override;

    TImage *ImageInfo = nullptr;
    TLabel *LabelTitle = nullptr;
    TLabel *LabelInfo1 = nullptr;
    TLabel *LabelInfo2 = nullptr;
    TLabel *LabelInfo3 = nullptr;
    TButton *ButtonSave = nullptr;
    TButton *ButtonCancel = nullptr;

private:
    void StackTexts();
};

extern TFormFirstSave *FormFirstSave;

// True when saving may go on: the note was offered before (or that cannot be recorded), or the user
// confirmed it now. The mark is written before the note shows, so it shows once.
bool ShowFirstSaveNote(TComponent *Owner);
