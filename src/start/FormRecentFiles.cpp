/*
 * Fills a borderless popup with up to three recent projects whose files still exist. The
 * constructor builds three fixed rows and scales them; InitButtonsRecentFiles then assigns
 * projects to rows from the top, hides the rest and fits the height. A row's button carries its
 * row number, which IndexRecentFiles turns into a place in the host's list when clicked. The popup
 * hides itself on a click, on Escape or on losing activation, and tells OnHidden so that the owner
 * can release its button.
 */
#include "src/start/FormRecentFiles.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/Windows.h"
#include "src/foundation/AppLog.h"
#include "src/foundation/ControlScaling.h"
#include "src/foundation/ImageButton.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/ProgramConsts.h"
#include "src/project/ProjectPreview.h"
#include "src/start/DrawnPicture.h"
#include "src/start/StartHost.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>
#include <exception>

TFormRecentFiles *FormRecentFiles = nullptr;

// Adds characters until the text with "..." reaches MaxWidth, and returns it with the character
// that reached it. With characters and dots 10 wide each and MaxWidth 60, a text of seven letters
// tries widths 40 and 50 and returns three letters and the dots at 60. The result can thus be as
// wide as MaxWidth or a little wider, so a caller needing a margin has to subtract it beforehand.
QString EllipsizeText(const QString &Text, int32_t MaxWidth,
                      const std::function<int32_t(const QString &)> &Width)
{
    if (Width(Text) < MaxWidth)
        return Text;
    const QString dots = QStringLiteral("...");
    QString taken;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QString next = taken + Text.at(i);
        if (Width(next + dots) >= MaxWidth)
            return next + dots;
        taken = next;
    }
    // Reached, for example, by an empty text when MaxWidth is zero.
    return Text;
}

namespace
{

// Rounds halves to the even neighbour: at a scale of 1.5 the 45 pixel row is 67.5 and becomes 68,
// while a 47 pixel one is 70.5 and becomes 70.
int32_t RoundRecent(double V)
{
    return int32_t(std::nearbyint(V));
}

QImage Filled(int32_t W, int32_t H, QColor Color)
{
    // A QImage with a zero side is null and cannot be filled, hence at least one pixel each way.
    QImage img(std::max(1, W), std::max(1, H), QImage::Format_ARGB32_Premultiplied);
    img.fill(Color);
    return img;
}

// The popup's frame: a white card with a grey border, its top and bottom ends drawn apart.
QImage Edge(int32_t W, int32_t H, bool Top)
{
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    p.setBrush(Qt::white);
    // The rectangle runs past the image on the side that joins the rows, so its rounded corners
    // there are cut off. For the top end, 7 high, it reaches down to 15.5; for the bottom end it
    // starts at -9.5. The half pixel puts the one pixel line on whole pixels.
    const QRectF r = Top ? QRectF(0.5, 0.5, W - 1, H + 8) : QRectF(0.5, -9.5, W - 1, H + 9);
    p.drawRoundedRect(r, 6, 6);
    return img;
}

QImage DefaultPreview(const QString &ProjectFile, int32_t AWidth)
{
    std::unique_ptr<TBitmap32> preview;
    TItemPrjPreviewRenderer renderer;
    if (!GetProjectFilePreview(ProjectFile, AWidth, preview, renderer) || !preview)
        return {};
    // A deep copy, because the bitmap that holds the pixels is freed on return.
    return preview->Image().copy();
}

TImage *MakeImage(TComponent *Owner, TWinControl *Parent, const char *Name, TAlign Align, int32_t Height)
{
    auto *i = new TImage(Owner);
    i->SetName(QString::fromLatin1(Name));
    i->SetParent(Parent);
    i->SetHeight(Height);
    i->SetAlign(Align);
    // Stretching lets a picture of another size fill the control, as the one pixel separator line
    // does in its two pixel strip.
    i->SetStretch(true);
    return i;
}

} // namespace

TFormRecentFiles::TFormRecentFiles(TComponent *AOwner, TStartHost &Host, TPreviewSource Preview)
    : TForm(AOwner), FHost(Host), FPreview(Preview ? std::move(Preview) : TPreviewSource(DefaultPreview))
{
    SetName(QStringLiteral("FormRecentFiles"));
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(311);
    // The sum of the parts: 7 + 45 + 47 + 47 + 11 = 157. The lower rows are 2 pixels taller for
    // their separator.
    SetClientHeight(157);
    SetColor(clWhite);

    ImageRecentFiles = MakeImage(this, this, "ImageRecentFiles", alNone, 157);
    ImageRecentFiles->SetBounds(0, 0, 311, 157);
    ImageTop = MakeImage(this, this, "ImageTop", alTop, 7);
    ImageTop->SetPicture(Edge(311, 7, true));
    ImageBottom = MakeImage(this, this, "ImageBottom", alBottom, 11);
    ImageBottom->SetPicture(Edge(311, 11, false));
    TPanel *rows[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        auto *row = new TPanel(this);
        row->SetName(QStringLiteral("ImageItem%1").arg(i + 1));
        row->SetParent(this);
        row->SetBevelOuter(bvNone);
        row->SetShowCaption(false);
        row->SetColor(clWhite);
        row->SetHeight(i == 0 ? 45 : 47);
        row->SetTop(7 + 1000 * (i + 1)); // stacked in order under the top edge
        row->SetAlign(alTop);
        row->SetVisible(false);
        rows[i] = row;
        TWinControl *holder = row;
        if (i > 0) {
            TImage *sep = MakeImage(this, row, i == 1 ? "ImageItem2Top" : "ImageItem3Top", alTop, 2);
            sep->Margins().SetBounds(24, 0, 23, 0);
            sep->SetAlignWithMargins(true);
            sep->SetPicture(Filled(264, 1, QColor(0xE0, 0xE0, 0xE0)));
            (i == 1 ? ImageItem2Top : ImageItem3Top) = sep;
        }
        auto *panel = new TPanel(this);
        panel->SetName(QStringLiteral("PanelItem%1").arg(i + 1));
        panel->SetParent(holder);
        panel->SetBevelOuter(bvNone);
        panel->SetShowCaption(false);
        panel->SetParentColor(true);
        // Margins of 8 and 4 leave 311 - 12 = 299 pixels for the button, the width of its
        // pictures.
        panel->Margins().SetBounds(8, 0, 4, 0);
        panel->SetAlignWithMargins(true);
        panel->SetAlign(alClient);
        auto *button = new TImageButtonExt(this);
        button->SetName(QStringLiteral("ImageButton%1").arg(i + 1));
        button->SetParent(panel);
        button->SetAlign(alClient);
        // The row number, read back by RecentFileButtonClick.
        button->SetTag(i);
        button->SetAlignImages(taLeftJustify);
        button->SetText(QString::fromUtf16(u"Проект ") + QString::number(i + 1));
        button->SetOffsetTextX(62);
        // Measured from the right: 32 - 299 = -267, the same sum that InitButtonsRecentFiles makes
        // for the current scale.
        button->SetOffsetIconRigthX(-267);
        button->SetCursor(crHandPoint);
        TFont font = button->Font();
        font.Name = QStringLiteral("Noto Sans");
        font.Height = 14;
        font.Color = RGB(33, 33, 33);
        button->SetFont(font);
        button->OnClick = [this](TObject *Sender) { RecentFileButtonClick(Sender); };
        RecentFilesButtons[size_t(i)] = button;
    }
    ImageItem1 = rows[0];
    ImageItem2 = rows[1];
    ImageItem3 = rows[2];
    ImageButton1 = RecentFilesButtons[0];
    ImageButton2 = RecentFilesButtons[1];
    ImageButton3 = RecentFilesButtons[2];
    // One row's pictures serve all three; the pressed look is the hover one.
    ImageButton1->SetNormalImage(PictureOf(Filled(299, 45, Qt::white)));
    ImageButton1->SetMoveImage(PictureOf(Filled(299, 45, QColor(0xEE, 0xF5, 0xFD))));
    ImageButton1->SetDownImage(ImageButton1->MoveImage());
    for (TImageButtonExt *b : {ImageButton2, ImageButton3}) {
        b->SetNormalImage(ImageButton1->NormalImage());
        b->SetMoveImage(ImageButton1->MoveImage());
        b->SetDownImage(ImageButton1->MoveImage());
    }
    OnDeactivate = [this](TObject *Sender) { FormDeactivate(Sender); };
    // Escape puts the popup away as a click elsewhere does.
    SetKeyPreview(true);
    OnKeyDown = [this](TObject *, uint16_t &Key, TShiftState Shift) {
        if (Key != VK_ESCAPE || !Shift.Empty() || !Visible())
            return;
        // A zeroed key counts as handled and goes no further.
        Key = 0;
        Hide();
        if (OnHidden)
            OnHidden(this);
    };

    TranslateForm(this, QString());
    // ScreenScale must be set before the popup is created: it is read once here, and later refills
    // use FScale.
    FScale = ScreenScale > 0 ? double(ScreenScale) : 1.0;
    if (FScale != 1.0) {
        const double s = FScale;
        SetClientWidth(RoundRecent(s * 311));
        ImageTop->SetHeight(RoundRecent(s * 7));
        ImageBottom->SetHeight(RoundRecent(s * 11));
        ImageTop->SetPicture(Edge(RoundRecent(s * 311), RoundRecent(s * 7), true));
        ImageBottom->SetPicture(Edge(RoundRecent(s * 311), RoundRecent(s * 11), false));
        ImageItem1->SetHeight(RoundRecent(s * 45));
        ImageItem2->SetHeight(RoundRecent(s * 47));
        ImageItem3->SetHeight(RoundRecent(s * 47));
        for (TImageButtonExt *b : RecentFilesButtons) {
            if (auto *panel = dynamic_cast<TPanel *>(b->Parent()))
                panel->Margins().SetBounds(RoundRecent(s * 8), 0, RoundRecent(s * 4), 0);
            ScaleImageButton(b, s, false);
            // Set after ScaleImageButton, so these offsets are the ones that stay. At 1.25 the
            // icon offset is 40 - 374 = -334.
            b->SetOffsetIconRigthX(RoundRecent(s * 32) - RoundRecent(s * 299));
            b->SetOffsetTextX(RoundRecent(s * 60));
        }
        for (TImage *sep : {ImageItem2Top, ImageItem3Top})
            sep->Margins().SetBounds(RoundRecent(s * 24), 0, RoundRecent(s * 23), 0);
    }
    // Also sets the final client height, which the scaling above leaves out.
    InitButtonsRecentFiles();
    DoCreate();
}

TFormRecentFiles::~TFormRecentFiles()
{
    DoDestroy();
    // The handler captures this and must not run while the base class is torn down.
    OnDeactivate = nullptr;
    RecentFiles.clear();
    IndexRecentFiles.clear();
    // Cleared just when it points here, so that another popup's pointer is kept.
    if (FormRecentFiles == this)
        FormRecentFiles = nullptr;
}

// Can be called again at any time to refill the rows. RecentFiles and IndexRecentFiles grow
// together, one entry per shown row. If the host's first project has no file and the next two do,
// the rows 0 and 1 are shown and IndexRecentFiles holds 1 and 2.
void TFormRecentFiles::InitButtonsRecentFiles()
{
    RecentFiles.clear();
    IndexRecentFiles.clear();
    TPanel *rows[3] = {ImageItem1, ImageItem2, ImageItem3};
    for (TPanel *row : rows)
        row->SetVisible(false);
    const double s = FScale;
    const int32_t buttonWidth = RoundRecent(s * 299);
    for (int32_t i = 0, n = FHost.RecentProjectsCount(); i < n && RecentFiles.size() < 3; ++i) {
        const QString p = FHost.RecentProject(i);
        if (p.isEmpty() || !QFileInfo(p).isFile())
            continue;
        const size_t r = size_t(RecentFiles.size());
        IndexRecentFiles.push_back(i);
        RecentFiles << p;
        TImageButtonExt *button = RecentFilesButtons[r];
        QFont font(button->Font().Name);
        // A font height may be negative, while setPixelSize needs a number above zero.
        font.setPixelSize(std::max(1, std::abs(button->Font().Height)));
        const QFontMetrics metrics(font);
        // At scale 1 the name gets 299 - 62 - 10 = 227 pixels. The 10 spare pixels also take up
        // what EllipsizeText may run over. completeBaseName drops just the last suffix.
        button->SetText(
            EllipsizeText(QFileInfo(p).completeBaseName(), buttonWidth - button->OffsetTextX() - 10,
                          [&metrics](const QString &T) { return int32_t(metrics.horizontalAdvance(T)); }));
        rows[r]->SetVisible(true);

        const int32_t tileW = RoundRecent(s * 48), tileH = RoundRecent(s * 43);
        // Starts from the base offset again, because a preview shifts it below; without this the
        // shift would add up with each refill.
        button->SetOffsetIconRigthX(RoundRecent(s * 32) - buttonWidth);
        const QImage preview = FPreview ? FPreview(p, tileW) : QImage();
        if (!preview.isNull()) {
            QImage tile(tileW, tileH, QImage::Format_ARGB32_Premultiplied);
            tile.fill(QColor(249, 249, 249, 255));
            // Fits the preview into the tile with its proportions kept and centres it: a 96 x 54
            // preview in a 48 x 43 tile becomes 48 x 27 and is drawn 8 pixels down.
            const QImage fitted = preview.scaled(tileW, tileH, Qt::KeepAspectRatio, Qt::FastTransformation);
            QPainter painter(&tile);
            painter.drawImage((tileW - fitted.width()) / 2, (tileH - fitted.height()) / 2, fitted);
            // Painting has to end before the tile is handed on as a picture.
            painter.end();
            button->SetIconRigth(PictureOf(tile));
            button->SetOffsetIconRigthX(button->OffsetIconRigthX() + tileW / 2);
        } else {
            // Removes the icon that an earlier project may have left in this row.
            button->SetIconRigth(TPicture());
        }
    }
    // Counts the visible rows: two projects at scale 1 give 7 + 45 + 47 + 11 = 110.
    int32_t height = ImageTop->Height() + ImageBottom->Height();
    for (TPanel *row : rows)
        if (row->Visible())
            height += row->Height();
    ImageRecentFiles->SetBounds(0, 0, ClientWidth(), height);
    SetClientHeight(height);
}

void TFormRecentFiles::RecentFileButtonClick(TObject *Sender)
{
    try {
        // Hidden before the project opens. A deactivation that follows finds the popup invisible
        // and returns, so OnHidden is not told twice.
        Hide();
        if (OnHidden)
            OnHidden(this);
        const auto *button = dynamic_cast<TImageButtonExt *>(Sender);
        if (!button)
            return;
        const size_t row = size_t(button->Tag());
        if (row >= IndexRecentFiles.size())
            return;
        // The path is read from the host and its file looked up again, since the file may have
        // gone after the rows were filled.
        const QString p = FHost.RecentProject(IndexRecentFiles[row]);
        if (!p.isEmpty() && QFileInfo(p).isFile()) {
            if (OnOpenProject)
                OnOpenProject(p);
        } else {
            ShowMessageBoxStyled(
                ReadLangString(QStringLiteral("VERSION935"), QStringLiteral("MSG_FILE_NOT_FOUND"),
                               QString::fromUtf16(u"Файл не найден, возможно он был удален или "
                                                  u"переименован.")),
                MB_OK | MB_ICONINFORMATION, QString(), nullptr);
        }
    } catch (const std::exception &E) {
        if (AppLog)
            AppLog->LogW(QStringLiteral("FormRecentFiles.RecentFileButtonClick: ") +
                         QString::fromUtf8(E.what()));
    }
}

void TFormRecentFiles::FormDeactivate(TObject *)
{
    if (!Visible())
        return;
    // A press on the owner's button deactivates the popup before the button's click arrives.
    // Hiding here would make that click find it hidden and show it again, so it is left to the
    // click.
    if (OverOwnerButton && OverOwnerButton())
        return;
    Hide();
    if (OnHidden)
        OnHidden(this);
}

// The picture lies behind the rows and edges and shows through the transparent corners that Edge
// leaves.
void TFormRecentFiles::SetBackground(const QImage &Pixels)
{
    ImageRecentFiles->SetPicture(Pixels);
}
