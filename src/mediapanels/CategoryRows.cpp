#include "src/mediapanels/CategoryRows.h"

#include "platform/gr32/Canvas.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SwallowedException.h"
#include "platform/vcl/DrawText.h"
#include "src/foundation/ProgramConsts.h"
#include "src/foundation/StringTable.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace mediapages
{

namespace
{

QColor ToColor(TColor Color)
{
    const TColor c = ColorToRGB(Color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QImage FitIcon(const QImage &Icon, int32_t Size)
{
    if (Icon.isNull())
        return {};
    QImage Fitted = Icon.convertToFormat(QImage::Format_ARGB32);
    if (Fitted.width() > Size || Fitted.height() > Size)
        Fitted = Fitted.scaled(Size, Size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return Fitted;
}

} // namespace

QImage NewBadgeIcon()
{
    QFont F;
    F.setPixelSize(9);
    F.setBold(true);
    // As wide as the language's word needs, never narrower than the three letters of English.
    const int32_t W = std::max(26, QFontMetrics(F).horizontalAdvance(CAPTION_NEW_BADGE) + 6);
    QImage Icon(W, 12, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xE5, 0x3B, 0x3B));
    P.drawRoundedRect(QRectF(0, 0, W, 12), 3, 3);
    P.setPen(Qt::white);
    P.setFont(F);
    P.drawText(QRect(0, 0, W, 12), Qt::AlignCenter, CAPTION_NEW_BADGE);
    return Icon;
}

QImage SelectedRowMarker()
{
    QImage Marker(3, 35, QImage::Format_ARGB32);
    Marker.fill(ToColor(TCategoryRows::kMarkerColor));
    return Marker;
}

TCategoryRows::TCategoryRows(TListBox *List, TColor IconBack, QImage NewIcon)
    : FList(List), FIconBack(IconBack), FNewIcon(std::move(NewIcon)), FSelMarker(SelectedRowMarker())
{
    FList->SetStyle(lbOwnerDrawFixed);
    FList->SetItemHeight(kRowHeight);
    FList->OnDrawItem = [this](TWinControl *C, int32_t I, const TRect &R, TOwnerDrawState S) {
        DrawItem(C, I, R, S);
    };
    FList->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) { MouseMove(X, Y); };
    FList->OnMouseLeave = [this](TObject *) { MouseLeave(); };
}

void TCategoryRows::Fill(const QStringList &Items, const QStringList &Captions, const QStringList &IconFiles,
                         int32_t FirstIconRow)
{
    FItems = Items;
    FList->Items().Clear();
    for (const QString &Caption : Captions)
        FList->Items().Add(Caption);
    FIcons.assign(static_cast<size_t>(std::max(0, FirstIconRow)), QImage());
    for (const QString &File : IconFiles)
        FIcons.push_back(File.isEmpty() ? QImage() : FitIcon(QImage(File), kIconSize));
    FHotIndex = -1;
}

bool TCategoryRows::IsNew(int32_t Row) const
{
    if (!IsNewCtg || Row < 0 || Row >= FList->Count())
        return false;
    return IsNewCtg(FList->Items()[Row]) || (Row < FItems.size() && IsNewCtg(FItems[Row]));
}

int32_t TCategoryRows::CaptionWidth(const QString &Caption, int32_t PointsLarger) const
{
    TFont Font = FList->Font();
    Font.Size += PointsLarger;
    if (Font.Height != 0 && PointsLarger != 0)
        Font.Height = 0;
    return QFontMetrics(Font.ToQFont()).horizontalAdvance(Caption);
}

void TCategoryRows::DrawItem(TWinControl *, int32_t Index, const TRect &Rect, TOwnerDrawState State)
{
    TCanvas *C = FList->Canvas();
    if (Index < 0 || !C)
        return;
    try {
        C->Brush().Style = bsSolid;
        C->Brush().Color = FList->Color();
        // The last row also paints the empty space below it.
        const bool Last = Index == FList->Count() - 1;
        C->FillRect({Rect.Left - 1, Rect.Top, Rect.Right,
                     Last ? std::max(Rect.Bottom, FList->Height()) : Rect.Bottom});
        C->Font().Assign(FList->Font());
        const bool Selected = State.Contains(odSelected) && Index == FList->ItemIndex();
        const bool Hot = !Selected && Index == FHotIndex;
        if (Selected || Hot) {
            const TColor Fill = Selected ? kSelectedColor : kHotColor;
            C->Brush().Color = Fill;
            C->FillRect(Rect);
            if (Selected)
                C->Draw(Rect.Left, Rect.Top,
                        FSelMarker.scaled(FSelMarker.width(), std::max(1, Rect.Bottom - Rect.Top)));
            C->Brush().Color = kLineColor;
            C->FillRect({Rect.Left, Rect.Top, Rect.Right, Rect.Top + 1});
            C->FillRect({Rect.Left, Rect.Bottom - 1, Rect.Right, Rect.Bottom});
            C->Brush().Color = Fill;
        } else {
            C->Brush().Color = FIconBack;
        }
        C->Font().Color = clBlack;

        const int32_t RowHeight = Rect.Bottom - Rect.Top;
        if (Index < int32_t(FIcons.size()) && !FIcons[Index].isNull()) {
            const QImage &Icon = FIcons[Index];
            QImage Box(kIconSize, kIconSize, QImage::Format_ARGB32);
            Box.fill(ToColor(C->Brush().Color));
            QPainter P(&Box);
            P.drawImage((kIconSize - Icon.width()) / 2, (kIconSize - Icon.height()) / 2, Icon);
            P.end();
            C->Draw(Rect.Left + kIconLeft, Rect.Top + (RowHeight - kIconSize) / 2, Box);
        }

        TRect Text{kTextLeft, Rect.Top + 2, Rect.Right - 2, Rect.Bottom - 2};
        if (IsNew(Index)) {
            C->Draw(Text.Right - FNewIcon.width(), Rect.Top + (RowHeight - FNewIcon.height()) / 2 + 1,
                    FNewIcon);
            Text.Right -= FNewIcon.width();
        }
        C->Brush().Style = bsClear;
        DrawTextEx(*C, FList->Items()[Index], Text,
                   DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOCLIP);
        C->Brush().Style = bsSolid;
    } catch (...) {
        LogSwallowedException("TCategoryRows.DrawItem", FList->Name());
    }
}

void TCategoryRows::MouseMove(int32_t X, int32_t Y)
{
    const int32_t Index = FList->ItemAtPos({X, Y}, true);
    if (Index >= 0) {
        const QString Caption = FList->Items()[Index];
        const int32_t Needed = CaptionWidth(Caption, 0) + 43 + (IsNew(Index) ? FNewIcon.width() + 5 : 0);
        const bool Cut = Needed > FList->Width();
        FList->SetHint(Cut ? Caption : QString());
        FList->SetShowHint(Cut);
    }
    if (Index != FHotIndex) {
        FHotIndex = Index;
        FList->SetCursor(Index >= 0 ? crHandPoint : crDefault);
        FList->Invalidate();
    }
}

void TCategoryRows::MouseLeave()
{
    FList->SetCursor(crDefault);
    if (FHotIndex != -1) {
        FHotIndex = -1;
        FList->Invalidate();
    }
}

int32_t TCategoryRows::CalcWidth() const
{
    int32_t Widest = 0;
    for (int32_t Row = 0; Row < FList->Count(); ++Row) {
        const QString Caption = FList->Items()[Row];
        if (Caption.isEmpty())
            continue;
        Widest = std::max(Widest, CaptionWidth(Caption, 1) + 4 + (IsNew(Row) ? FNewIcon.width() : 0));
    }
    const int32_t Margins =
        FList->Left() +
        (FList->Parent() ? FList->Parent()->ClientWidth() - FList->Left() - FList->Width() : 0);
    return std::max(int32_t(std::lround(ScreenScale * 155)), Widest + Margins + 40);
}

} // namespace mediapages
