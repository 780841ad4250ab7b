/*
 * Lays out a fixed-size dialog in code and sets its hardware switches from what the probe found
 * and what is stored. The constructor makes the controls group by group, then FormCreate
 * translates them, and only then are the group titles copied into labels and the logos aligned.
 * That order matters, since translation needs finished controls and the titles need translated
 * captions. Nothing is stored here: the buttons only set the modal result, and the caller reads
 * the public controls. The two free functions convert between a bar position and a frame height.
 */
#include "src/mainwindow/shell/ProgramOptionsForm.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/StdCtrls.h"
#include "src/foundation/Languages.h"
#include "src/foundation/ProgramConsts.h"

// Shifts the range so that the height limit falls on the bar's right end: a height equal to the
// limit gives 900, and one 200 below it gives 700. Nothing is clamped here, so a height more than
// 900 below the limit gives a negative position.
int32_t QualityBarPosition(int32_t MaxFrameHeight)
{
    return QualityBarMax + MaxFrameHeight - MaxFrameFilterHeightLimit;
}

// The exact inverse of QualityBarPosition: position 700 gives 700 - 900 + limit, which is 200
// below the limit. Both must change together.
int32_t FrameHeightOfQualityBar(int32_t Position)
{
    return Position - QualityBarMax + MaxFrameFilterHeightLimit;
}

TFormProgramOptions::TFormProgramOptions(TComponent *AOwner, const TGpuVendorsFound &Found) : TForm(AOwner)
{
    SetName(QStringLiteral("FormProgramOptions"));
    SetCaption(QString::fromUtf16(u"Настройки программы"));
    SetBorderStyle(bsDialog);
    SetPosition(poOwnerFormCenter);
    SetClientWidth(524);
    SetClientHeight(491);

    // The helpers below make each control with the form as owner, which frees it, and with Parent
    // as the control it is shown in. That is why the destructor deletes none of them.
    const auto panel = [this](TWinControl *Parent, const char *Name, const QString &Caption) {
        auto *p = new TPanel(this);
        p->SetName(QString::fromLatin1(Name));
        p->SetParent(Parent);
        p->SetBevelOuter(bvNone);
        p->SetBevelInner(bvLowered);
        // The panel keeps the title for the language file; a label shows it along the top edge (a
        // panel draws its caption across the middle, over the group's controls).
        p->SetShowCaption(false);
        p->SetCaption(Caption);
        return p;
    };
    const auto check = [this](TWinControl *Parent, const char *Name, const char16_t *Caption, int32_t Top) {
        auto *c = new TCheckBox(this);
        c->SetName(QString::fromLatin1(Name));
        c->SetParent(Parent);
        c->SetCaption(QString::fromUtf16(Caption));
        // The box ends at 16 + 440 = 456, just short of the vendor logos, which start at 460 in
        // the hardware group.
        c->SetBounds(16, Top, 440, 21);
        return c;
    };
    const auto label = [this](TWinControl *Parent, const char *Name, const char16_t *Caption) {
        auto *l = new TLabel(this);
        l->SetName(QString::fromLatin1(Name));
        l->SetParent(Parent);
        l->SetCaption(QString::fromUtf16(Caption));
        return l;
    };

    PanelBottom = panel(this, "PanelBottom", QString());
    // The bottom bar alone goes without the lowered edge that the helper gives to a group.
    PanelBottom->SetBevelInner(bvNone);
    PanelBottom->SetAlign(alBottom);
    PanelBottom->SetHeight(48);
    ButtonSave = new TButton(this);
    ButtonSave->SetName(QStringLiteral("ButtonSave"));
    ButtonSave->SetParent(PanelBottom);
    ButtonSave->SetCaption(QString::fromUtf16(u"Применить"));
    // Default and Cancel tie the buttons to Enter and Esc. A modal result closes the dialog, and
    // applying the values is left to whoever showed it.
    ButtonSave->SetDefault(true);
    ButtonSave->SetModalResult(mrOk);
    ButtonSave->SetBounds(300, 10, 100, 28);
    ButtonCancel = new TButton(this);
    ButtonCancel->SetName(QStringLiteral("ButtonCancel"));
    ButtonCancel->SetParent(PanelBottom);
    ButtonCancel->SetCaption(QString::fromUtf16(u"Отмена"));
    ButtonCancel->SetCancel(true);
    ButtonCancel->SetModalResult(mrCancel);
    ButtonCancel->SetBounds(410, 10, 100, 28);

    GroupBoxQuality = panel(this, "GroupBoxQuality", QString::fromUtf16(u"Настройки плеера:"));
    GroupBoxQuality->SetBounds(8, 8, 508, 96);
    LabelQuality1 = label(GroupBoxQuality, "LabelQuality1", u"Максимальная плавность\nвоспроизведения");
    LabelQuality1->SetAutoSize(false);
    LabelQuality1->SetWordWrap(true);
    LabelQuality1->SetBounds(16, 32, 150, 48);
    TrackBarQuality = new TTrackBar(this);
    TrackBarQuality->SetName(QStringLiteral("TrackBarQuality"));
    TrackBarQuality->SetParent(GroupBoxQuality);
    TrackBarQuality->SetMax(QualityBarMax);
    // A tick every 45 steps divides the range of 900 into 20 parts.
    TrackBarQuality->SetFrequency(45);
    // Set after SetMax, so that the position lies within the range. It stands for the height limit
    // until the caller sets the stored value.
    TrackBarQuality->SetPosition(QualityBarMax);
    TrackBarQuality->SetBounds(170, 36, 180, 32);
    LabelQuality2 = label(GroupBoxQuality, "LabelQuality2", u"Лучшее качество\nизображения");
    LabelQuality2->SetAutoSize(false);
    LabelQuality2->SetWordWrap(true);
    LabelQuality2->SetBounds(360, 32, 140, 48);

    GroupBoxOther = panel(this, "GroupBoxOther", QString::fromUtf16(u"Другое:"));
    GroupBoxOther->SetBounds(8, 112, 508, 206);
    CheckBoxAlwaysDrawVolumePoint = check(GroupBoxOther, "CheckBoxAlwaysDrawVolumePoint",
                                          u"Показывать линию громкости у всех клипов и треков ", 28);
    CheckBoxTracking =
        check(GroupBoxOther, "CheckBoxTracking", u"Отправлять системную информацию о работе программы", 53);
    CheckBoxMagneticLayers = check(GroupBoxOther, "CheckBoxMagneticLayers",
                                   u"Примагничивание слоев титров при таскании на монтажном столе", 78);
    CheckBoxMagneticTracks = check(GroupBoxOther, "CheckBoxMagneticTracks",
                                   u"Примагничивание аудиотреков при таскании на монтажном столе", 103);
    CheckBoxTimelineSelectTrack = check(GroupBoxOther, "CheckBoxTimelineSelectTrack",
                                        u"Подсветка дорожек на монтажном столе (при перетаскивании)", 128);
    CheckBoxTimeLineGetPositionAddFile =
        check(GroupBoxOther, "CheckBoxTimeLineGetPositionAddFile",
              u"Выбирать позицию на монтажном столе при добавлении файлов", 153);
    CheckBoxUseNewPanelFiles =
        check(GroupBoxOther, "CheckBoxUseNewPanelFiles", u"Промежуточный каталог медиафайлов", 178);
    // Hidden only while the form is being built; FormCreate shows it again.
    CheckBoxUseNewPanelFiles->SetVisible(false);

    GroupBoxGPU = panel(this, "GroupBoxGPU", QString::fromUtf16(u"Ускорение:"));
    // Ends at 326 + 110 = 436, and the bottom bar begins at 491 - 48 = 443. A taller group needs a
    // taller client area.
    GroupBoxGPU->SetBounds(8, 326, 508, 110);
    CheckBoxGPUNVidia =
        check(GroupBoxGPU, "CheckBoxGPUNVidia", u"Включить аппаратное ускорение NVIDIA® ", 28);
    CheckBoxGPUIntel = check(GroupBoxGPU, "CheckBoxGPUIntel", u"Включить аппаратное ускорение Intel® ", 53);
    CheckBoxGPUAmd = check(GroupBoxGPU, "CheckBoxGPUAmd", u"Включить аппаратное ускорение AMD® ", 78);
    const auto logo = [this](const char *Name) {
        auto *i = new TImage(this);
        i->SetName(QString::fromLatin1(Name));
        i->SetParent(GroupBoxGPU);
        i->SetProportional(true);
        i->SetBounds(460, 0, 32, 16);
        return i;
    };
    ImageGPUNVidia = logo("ImageGPUNVidia");
    ImageGPUIntel = logo("ImageGPUIntel");
    ImageGPUAmd = logo("ImageGPUAmd");

    // Assigned once the images and check boxes exist, because the handler reads them.
    OnResize = [this](TObject *Sender) { FormResize(Sender); };
    FormCreate(Found);
    // Runs after FormCreate so that each label takes the translated caption. A label made earlier
    // would keep the untranslated text, as it has no name of its own for the language file.
    for (TPanel *group : {GroupBoxQuality, GroupBoxOther, GroupBoxGPU}) {
        TLabel *title = label(group, "", u"");
        title->SetCaption(group->Caption());
        title->SetBounds(12, 6, group->Width() - 24, 18);
    }
    // Aligns the logos once by hand, so their place does not depend on a resize event.
    FormResize(this);
    DoCreate();
}

TFormProgramOptions::~TFormProgramOptions()
{
    DoDestroy();
    // The handler captures this form, so it is cleared before the base class destructor runs and
    // could still report a resize.
    OnResize = nullptr;
}

void TFormProgramOptions::FormCreate(const TGpuVendorsFound &Found)
{
    // The unnamed section goes first, then the sections by version. Controls created after this
    // point are not translated.
    TranslateForm(this, QString());
    for (const char *section : {"VERSION125", "VERSION127", "VERSION150", "VERSION180", "VERSION210"})
        TranslateForm(this, QString::fromLatin1(section));
    CheckBoxUseNewPanelFiles->SetVisible(true);
    // A switch stored for hardware this machine lacks is shown off and cannot be changed.
    const std::pair<TCheckBox *, bool> vendors[] = {
        {CheckBoxGPUNVidia, Found.Nvidia && ProgramOptions.GPU_Nvidia},
        {CheckBoxGPUIntel, Found.Intel && ProgramOptions.GPU_Intel},
        {CheckBoxGPUAmd, Found.Amd && ProgramOptions.GPU_Amd}};
    // Whether a box can be changed depends on the hardware alone, so a switch stored as off can be
    // turned on when its vendor was found. With Intel stored as on but not found, the box is
    // disabled and unchecked, and whoever reads it back gets off.
    const bool found[] = {Found.Nvidia, Found.Intel, Found.Amd};
    for (size_t i = 0; i < std::size(vendors); ++i) {
        vendors[i].first->SetEnabled(found[i]);
        vendors[i].first->SetChecked(vendors[i].second);
    }
}

void TFormProgramOptions::FormResize(TObject *)
{
    const std::pair<TImage *, TCheckBox *> logos[] = {{ImageGPUNVidia, CheckBoxGPUNVidia},
                                                      {ImageGPUIntel, CheckBoxGPUIntel},
                                                      {ImageGPUAmd, CheckBoxGPUAmd}};
    for (const auto &[image, box] : logos) {
        if (image && box)
            image->SetTop(box->Top() + (box->Height() - image->Height()) / 2);
    }
}
