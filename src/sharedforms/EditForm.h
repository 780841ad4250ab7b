#pragma once
// The modal one-line text input box: a caption, a prompt and a proposed text; the caller reads
// TextEdit's text after an OK.
#include "platform/vcl/Forms.h"

#include <QString>
#include <cstdint>

class TButton;
class TEdit;
class TLabel;
class TPanel;

class TEditForm : public TForm
{
public:
    explicit TEditForm(TComponent *AOwner);
    ~TEditForm() override;
    TEditForm(const TEditForm &) = delete;
    TEditForm &operator=(const TEditForm &) = delete;

    // Shows the box modally: 1 (OK) or 2 (Cancel).
    int32_t ShowModalEx(const QString &Title, const QString &Msg, const QString &DefaultText);

    TPanel *sGroupBox1 = nullptr;
    TLabel *MessageLabel = nullptr;
    TEdit *TextEdit = nullptr;
    TButton *OKButton = nullptr;
    TButton *CancelButton = nullptr;

    void FormShow(TObject *Sender);
};
