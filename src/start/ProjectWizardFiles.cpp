// The wizard's files page: the user's photos and videos as thumbnails in storyboard order, each
// with its duration panel and, over the selected one, buttons to turn, crop and mute it.
#include "src/start/ProjectWizard.h"

#include "platform/gr32/Bitmap32.h"
#include "platform/gr32/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Thread.h"
#include "platform/vcl/Timer.h"
#include "platform/views/ImageEnMView.h"
#include "platform/win/Windows.h"
#include "src/cutting/DlgCrop.h"
#include "src/cutting/DlgCutPhoto.h"
#include "src/cutting/DlgCutVideo.h"
#include "src/effects/VideoEffectsManager.h"
#include "src/foundation/BitmapOps.h"
#include "src/foundation/FileRoutines.h"
#include "src/foundation/FolderDialogs.h"
#include "src/foundation/Languages.h"
#include "src/foundation/MessageBox.h"
#include "src/foundation/PictureLoading.h"
#include "src/foundation/StringTable.h"
#include "src/foundation/TimeTexts.h"
#include "src/project/VideoItemFile.h"
#include "src/project/VideoItemPhoto.h"
#include "src/start/FormProgressEvent.h"
#include "src/start/WizardFilesPage.h"

#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>

namespace
{

// Side of a square cell. The view's thumbnail width and height and the composed pictures both take
// it, so the two stay the same size.
constexpr int32_t ThumbSide = 140;
// The frame of a thumbnail; pictures are fitted 2 pixels inside it.
constexpr int32_t ThumbFrame = 116;
// Width added to the right of the duration panel's text area. It counts in the panel's outline, in
// its hit rectangle and in the centring of the text.
constexpr int32_t PanelCap = 6;
constexpr int32_t PanelHeight = 18;

// Looks a text up by its Latin-1 key in one fixed section; Default is UTF-16 and goes along as the
// fallback.
QString FilesLang(const char *Key, const char16_t *Default)
{
    return ReadLangString(QStringLiteral("VERSION100"), QString::fromLatin1(Key),
                          QString::fromUtf16(Default));
}

const char *const VideoPatterns =
    "*.3GP;*.ASF;*.AVI;*.AVM;*.AVS;*.DAT;*.FLV;*.MKV;*.MOV;*.MP4;*.MPEG;*.MPG;*.NSV;"
    "*.OGM;*.RM;*.RMVB;*.TP;*.TS;*.VOB;*.WMV;*.MTS;*.M2T; *.MOD";
// This list ends in a semicolon and the video list does not, so the combined dialog filter puts
// video first and adds its own semicolon between the two.
const char *const PicturePatterns =
    "*.BMP;*.GIF;*.JP2;*.JPC;*.JPE;*.JPEG;*.JPG;*.WBMP;*.WDP;*.X3F;*.XIF;*.PNG;";

// A photo's thumbnail picture, fitted inside the frame; empty when it cannot be loaded.
std::unique_ptr<TBitmap32> PhotoPicture(const TWizardFileItem &Item, bool Cropped)
{
    auto picture = std::make_unique<TBitmap32>();
    // 116 - 2 = 114 pixels, the longest side a picture may have inside the frame.
    const int32_t side = ThumbFrame - 2;
    // An empty result string counts as failure just as an empty bitmap does. The returned pointer
    // is never null, so callers have to test Empty() on the bitmap.
    if (!LoadPictureToBitmap32(picture.get(), Item.FileName, side, side).isEmpty() || picture->Empty())
        return picture;
    ResizeBitmap32(picture.get(), side, side, true);
    if (Cropped) {
        CropAndRotateBitmap(*picture, Item.CropInfo, Item.RotateAngle);
        // The crop leaves only part of the fitted picture, so it is fitted to the frame a second
        // time.
        ResizeBitmap32(picture.get(), side, side, true);
    }
    return picture;
}

} // namespace

// Creates the page's controls, menu and timers with the form as owner, so nothing here is deleted
// by hand. The page's panel must already exist in Pages. The handlers capture only the form and
// read its members when they run, which lets them name buttons and timers that are created further
// down.
void TFormWizardProject::BuildFilesPage()
{
    TPanel *files = Pages[PageFiles];
    BrowserFiles = new TImageEnMView(this);
    BrowserFiles->SetName(QStringLiteral("BrowserFiles"));
    BrowserFiles->SetParent(files);
    BrowserFiles->SetBounds(16, 8, 560, 370);
    BrowserFiles->SetThumbWidth(ThumbSide);
    BrowserFiles->SetThumbHeight(ThumbSide);
    BrowserFiles->SetHorizBorder(0);
    BrowserFiles->SetVertBorder(4);
    BrowserFiles->SetEnableMultiSelect(true);
    BrowserFiles->SetSelectionWidth(3);
    BrowserFiles->SetThumbnailsBackground(clWhite);
    BrowserFiles->SetColor(clWhite);
    BrowserFiles->SetTextHeight(18);
    // The view calls this for a tile it paints. The handler draws the duration panel and also
    // records the rectangles that the hit test and the tool buttons depend on.
    BrowserFiles->OnImageDraw2 = [this](TObject *, int32_t Idx, int32_t Left, int32_t, const TRect &R,
                                        TCanvas *Canvas) { BrowserFilesImageDraw2(Idx, Left, R, Canvas); };
    // Switching the timer off and on restarts its 100 ms, so a burst of select and deselect events
    // ends in one UpdateComponents after the last of them. The tool buttons are moved at once,
    // without that delay.
    const auto selectionChanged = [this](TObject *, int32_t) {
        TimerUpdateComponents->SetEnabled(false);
        TimerUpdateComponents->SetEnabled(true);
        UpdateCropButtonPos();
    };
    BrowserFiles->OnImageSelect = selectionChanged;
    BrowserFiles->OnImageDeselect = selectionChanged;
    // Scrolling moves the tiles but not the tool buttons, so they are placed again on a view
    // change.
    BrowserFiles->OnViewChange = [this](TObject *) { UpdateCropButtonPos(); };
    // A double click on a tile replaces its file, and one on empty space adds files. The choice
    // travels as the Sender: ButtonAddPhotos1Click takes BrowserFiles to mean replace.
    BrowserFiles->OnDblClick = [this](TObject *) {
        const TPoint p = BrowserFiles->ScreenToClient(Mouse->CursorPos());
        ButtonAddPhotos1Click(BrowserFiles->ImageAtPos(p.X, p.Y) >= 0 ? static_cast<TObject *>(BrowserFiles)
                                                                      : ButtonAddPhotos1);
    };
    BrowserFiles->OnMouseDown = [this](TObject *, TMouseButton Button, TShiftState, int32_t X, int32_t Y) {
        if (Button == mbLeft) {
            const int32_t panel = HitTestTimePanel(X, Y);
            if (panel >= 0) {
                // The panel's index is kept in the timer's tag and the dialog opens from the timer
                // 50 ms later, so the modal loop does not start inside the view's mouse handler.
                TimerClickForTimePanel->SetTag(panel);
                TimerClickForTimePanel->SetEnabled(false);
                TimerClickForTimePanel->SetEnabled(true);
            }
            return;
        }
        if (Button != mbRight)
            return;
        // A right click selects the tile under the pointer, or nothing on empty space, so that the
        // popup menu's commands apply to what was clicked.
        const int32_t i = BrowserFiles->ImageAtPos(X, Y);
        if (i >= 0)
            BrowserFiles->SetSelectedImage(i);
        else
            BrowserFiles->Deselect();
        // Called directly instead of through the 100 ms timer, so the controls already fit the new
        // selection when the menu opens.
        UpdateComponents();
    };
    BrowserFiles->OnMouseMove = [this](TObject *, TShiftState, int32_t X, int32_t Y) {
        BrowserFiles->SetCursor(HitTestTimePanel(X, Y) >= 0 ? crHandPoint : crDefault);
    };

    // Makes one button of the right-hand column. The view ends at 16 + 560 = 576, so x = 592
    // leaves a gap of 16; the callers step Y by 36, which is 28 of height and 8 of space.
    const auto button = [&](const char *Name, const char16_t *Caption, int32_t Y) {
        auto *b = new TButton(this);
        b->SetName(QString::fromLatin1(Name));
        b->SetParent(files);
        b->SetCaption(QString::fromUtf16(Caption));
        b->SetBounds(592, Y, 152, 28);
        return b;
    };
    ButtonAddPhotos1 = button("ButtonAddPhotos1", u"Добавить файлы", 8);
    ButtonAddPhotos2 = button("ButtonAddPhotos2", u"Добавить папку", 44);
    ButtonDelPhotos = button("ButtonDelPhotos", u"Удалить файл", 80);
    ButtonClearPhotos = button("ButtonClearPhotos", u"Очистить", 116);
    ButtonMoveImage1 = button("ButtonMoveImage1", u"Переместить назад", 152);
    ButtonMoveImage2 = button("ButtonMoveImage2", u"Переместить вперед", 188);
    ButtonRandom = button("ButtonRandom", u"Перемешать", 224);
    ButtonAddPhotos1->OnClick = [this](TObject *Sender) { ButtonAddPhotos1Click(Sender); };
    ButtonAddPhotos2->OnClick = [this](TObject *Sender) { ButtonAddPhotos2Click(Sender); };
    ButtonDelPhotos->OnClick = [this](TObject *Sender) { ButtonDelPhotosClick(Sender); };
    ButtonClearPhotos->OnClick = [this](TObject *Sender) { ButtonClearPhotosClick(Sender); };
    ButtonMoveImage1->OnClick = [this](TObject *) { MoveSelectedFiles(false); };
    ButtonMoveImage2->OnClick = [this](TObject *) { MoveSelectedFiles(true); };
    ButtonRandom->OnClick = [this](TObject *Sender) { ButtonRandomClick(Sender); };

    // The tools over the selected thumbnail.
    const auto tool = [&](TButton *B, const char *Name, const char16_t *Caption, const char16_t *Hint) {
        B->SetName(QString::fromLatin1(Name));
        B->SetParent(BrowserFiles);
        B->SetCaption(QString::fromUtf16(Caption));
        B->SetHint(QString::fromUtf16(Hint));
        B->SetShowHint(true);
        B->SetBounds(0, 0, 30, 26);
        B->SetVisible(false);
    };
    ButtonRotate = new TButton(this);
    tool(ButtonRotate, "ButtonRotate", u"⟳", u"Повернуть");
    ButtonCrop = new TButton(this);
    tool(ButtonCrop, "ButtonCrop", u"⌗", u"Кадрировать");
    // A speed button, since this tool has a pressed state. It gets no hint here because
    // UpdateCropButtonPos sets one to suit the selected video's sound.
    ButtonMute = new TSpeedButton(this);
    ButtonMute->SetName(QStringLiteral("ButtonMute"));
    ButtonMute->SetParent(BrowserFiles);
    ButtonMute->SetCaption(QString::fromUtf16(u"♪"));
    ButtonMute->SetShowHint(true);
    ButtonMute->SetBounds(0, 0, 30, 26);
    // A group of its own together with AllowAllUp makes a single speed button toggle: it can stay
    // down and can be released again by another click.
    ButtonMute->SetGroupIndex(3);
    ButtonMute->SetAllowAllUp(true);
    ButtonMute->SetVisible(false);
    ButtonRotate->OnClick = [this](TObject *Sender) { ButtonRotateClick(Sender); };
    // A quick second press that is reported as a double click runs the same action as a single
    // one; the other two tools do likewise.
    ButtonRotate->OnDblClick = ButtonRotate->OnClick;
    ButtonCrop->OnClick = [this](TObject *Sender) { ButtonCropClick(Sender); };
    ButtonCrop->OnDblClick = ButtonCrop->OnClick;
    ButtonMute->OnClick = [this](TObject *Sender) { ButtonMuteClick(Sender); };
    ButtonMute->OnDblClick = ButtonMute->OnClick;
    // Pressing a tool makes its tile the selected one before the click handler runs. The tag holds
    // the tile's index, or -1 for none, and is checked against both the items and the view, since
    // it may be older than the last change to them.
    const auto pressTool = [this](TObject *Sender, TMouseButton, TShiftState, int32_t, int32_t) {
        const int32_t i = int32_t(static_cast<TComponent *>(Sender)->Tag());
        if (i >= 0 && i < int32_t(FileItems.size()) && i < BrowserFiles->ImageCount())
            BrowserFiles->SetSelectedImage(i);
    };
    ButtonRotate->OnMouseDown = pressTool;
    ButtonCrop->OnMouseDown = pressTool;
    ButtonMute->OnMouseDown = pressTool;

    PopupBrowserPhotos = new TPopupMenu(this);
    PopupBrowserPhotos->SetName(QStringLiteral("PopupBrowserPhotos"));
    const auto item = [&](const char *Name, const char16_t *Caption, TNotifyEvent Click) {
        auto *m = new TMenuItem(this);
        m->SetName(QString::fromLatin1(Name));
        m->SetCaption(QString::fromUtf16(Caption));
        m->OnClick = std::move(Click);
        PopupBrowserPhotos->Items()->Add(m);
        return m;
    };
    // Passes the button as Sender so the click adds files; BrowserFiles as Sender would replace
    // the selected one.
    item("ItemAddPhotos1", u"Добавить файлы...",
         [this](TObject *) { ButtonAddPhotos1Click(ButtonAddPhotos1); });
    item("ItemAddPhotos2", u"Добавить папку с файлами...",
         [this](TObject *Sender) { ButtonAddPhotos2Click(Sender); });
    // A dash as caption makes a separator line, which needs no handler.
    item("N1", u"-", nullptr);
    ItemDelPhotos =
        item("ItemDelPhotos", u"Удалить", [this](TObject *Sender) { ButtonDelPhotosClick(Sender); });
    ItemClearPhotos =
        item("ItemClearPhotos", u"Очистить...", [this](TObject *Sender) { ButtonClearPhotosClick(Sender); });
    BrowserFiles->SetPopupMenu(PopupBrowserPhotos);

    TimerUpdateComponents = new TTimer(this);
    TimerUpdateComponents->SetName(QStringLiteral("TimerUpdateComponents"));
    TimerUpdateComponents->SetInterval(100);
    TimerUpdateComponents->SetOnTimer([this](TObject *) {
        // The timer would repeat, so it turns itself off first and acts as a single shot.
        TimerUpdateComponents->SetEnabled(false);
        UpdateComponents();
    });
    TimerClickForTimePanel = new TTimer(this);
    TimerClickForTimePanel->SetName(QStringLiteral("TimerClickForTimePanel"));
    // Off until a panel is clicked, as the handler below accepts a tag of 0 as the first tile.
    TimerClickForTimePanel->SetEnabled(false);
    TimerClickForTimePanel->SetInterval(50);
    TimerClickForTimePanel->SetOnTimer([this](TObject *) {
        // Turned off before the dialog opens: the modal loop still delivers timer ticks, and a
        // running timer would keep firing under it.
        TimerClickForTimePanel->SetEnabled(false);
        if (TimerClickForTimePanel->Tag() >= 0)
            OnClickForTimePanel(int32_t(TimerClickForTimePanel->Tag()));
    });
}

bool TFormWizardProject::AddFile(const QString &FileName)
{
    // True only when the file got its tile. An unreadable file gives 0 added, and AddFiles has
    // already told the user about it.
    return AddFiles(QStringList{FileName}, false) == 1;
}

// Fills a slot that already exists in both FileItems and the view. AddFiles appends an empty pair
// first, or passes the selected index when replacing; an index of -1 for no selection fails the
// range check and returns false.
bool TFormWizardProject::AddFileAt(int32_t Index, const QString &File, bool Replace)
{
    if (Index < 0 || Index >= int32_t(FileItems.size()) || Index >= BrowserFiles->ImageCount())
        return false;
    TWizardFileItem &item = FileItems[size_t(Index)];
    const bool video = HasVideoExtension(File);
    PrepareWizardItemForFile(item, File, video, Replace);
    const int32_t side = ThumbFrame - 2;
    if (video) {
        std::unique_ptr<TBitmap32> picture = MakeWizardItemThumbnail(item, side, side, true);
        BrowserFiles->SetImage(Index, ComposeWizardThumbnail(*picture, ThumbSide, ThumbFrame));
        // The crop and angle are cleared only after the thumbnail has been made from the item.
        item.ClearCropAndRotate();
    } else {
        std::unique_ptr<TBitmap32> picture = PhotoPicture(item, false);
        // With no picture the tile keeps the image it had, which is the blank one for a newly
        // appended tile. The name and caption are set all the same.
        if (!picture->Empty())
            BrowserFiles->SetImage(Index, ComposeWizardThumbnail(*picture, ThumbSide, ThumbFrame));
    }
    BrowserFiles->SetImageFileName(Index, File);
    BrowserFiles->SetImageBottomText(Index, QFileInfo(File).fileName());
    // Comes after ClearCropAndRotate so that the angle from the file's metadata is the one that
    // stays. It also drops the turn a replaced file had.
    item.RotateAngle = item.MetaInfo.AngleRotate;
    return true;
}

// Adds the files at the end, or puts them in the selected tile when Replace is set, and returns
// how many got in. In replace mode each file would land on the same tile, so the button handler
// passes one at most.
int32_t TFormWizardProject::AddFiles(const QStringList &Files, bool Replace)
{
    if (Files.isEmpty())
        return 0;
    // The old cursor is kept to be put back after the loop. Screen may be null, so its uses are
    // guarded.
    const TCursor cursor = Screen ? Screen->Cursor() : crDefault;
    if (Screen)
        Screen->SetCursor(crHourGlass);
    std::unique_ptr<TFormProgressEvent> progress;
    // The progress window appears from five files on; shorter lists are loaded without it, and
    // then only the application's end can stop the loop early.
    if (Files.count() > 4) {
        progress = std::make_unique<TFormProgressEvent>(this);
        progress->SetProgress(0, 1);
        progress->Show();
        CheckSynchronize(0);
    }
    int32_t added = 0;
    QStringList unreadable;
    try {
        for (int32_t j = 0; j < Files.count(); ++j) {
            // Cancel, or the application's end, which must not wait for the rest of the files.
            if ((progress && progress->Stop) || (Application && Application->Terminated()))
                break;
            // A file that does not decode takes no tile and no time; it is named below.
            if (!WizardFileReadable(Files[j])) {
                unreadable << Files[j];
                continue;
            }
            int32_t target = -1;
            if (Replace) {
                target = BrowserFiles->SelectedImage();
            } else {
                // The blank tile and the item are appended together. Index i must mean the same
                // file in the view and in FileItems, so neither list may grow alone.
                BrowserFiles->AppendImage(QImage());
                target = AddWizardFileItem(FileItems);
            }
            if (AddFileAt(target, Files[j], Replace))
                ++added;
            if (progress) {
                // The index runs from 0 to count - 1, so the maximum is count - 1 as well: with
                // five files the last step shows 4 of 4.
                progress->SetProgress(j, std::max(1, int32_t(Files.count()) - 1));
                if (Application)
                    Application->ProcessMessages();
            }
        }
    } catch (...) {
        // An exception ends the loading but goes no further, so the tiles already added stay and
        // the cursor, progress window and controls below are still put right.
        LogSwallowedException("TFormWizardProject.AddFiles");
    }
    progress.reset();
    // Shows the end of the list, where the new tiles are. A replacement keeps the scroll position,
    // as its tile has not moved.
    if (!Replace && added > 0)
        BrowserFiles->SetViewY(BrowserFiles->MaxViewY());
    UpdateComponents();
    if (Screen)
        Screen->SetCursor(cursor);
    // Shown last, when the progress window is gone and the hourglass has been taken back, and once
    // for all unreadable files together.
    if (!unreadable.isEmpty())
        ShowMessageBox(UnreadableFilesMessage(unreadable), MB_OK | MB_ICONERROR);
    return added;
}

// Adds files, or replaces the selected one when the Sender is the view itself. Replacing without a
// selection does nothing, and the dialog then takes a single file only.
void TFormWizardProject::ButtonAddPhotos1Click(TObject *Sender)
{
    const bool replace = Sender == BrowserFiles;
    if (replace && BrowserFiles->SelectedImage() < 0)
        return;
    TOpenDialog dialog(this);
    dialog.Options = {ofHideReadOnly, ofEnableSizing, ofFileMustExist};
    if (!replace)
        dialog.Options.Include(ofAllowMultiSelect);
    const QString video = QString::fromLatin1(VideoPatterns), pictures = QString::fromLatin1(PicturePatterns);
    // The filter is a chain of caption and pattern pairs: videos, pictures, then both together.
    dialog.Filter = CAPTION_VIDEO_FILES + u'|' + video + u'|' + CAPTION_IMAGES_FILES + u'|' + pictures +
                    u'|' + CAPTION_VIDEO_IMAGES_FILES + u'|' + video + u';' + pictures;
    // Filter indices start at 1, so 3 preselects the pair with videos and pictures together.
    dialog.FilterIndex = 3;
    if (!dialog.Execute())
        return;
    QStringList files;
    for (int32_t i = 0; i < dialog.Files().Count(); ++i)
        files << dialog.Files()[i];
    // Falls back to the single name when the dialog's list of files is empty.
    if (files.isEmpty() && !dialog.FileName.isEmpty())
        files << dialog.FileName;
    AddFiles(replace ? files.mid(0, 1) : files, replace);
}

void TFormWizardProject::ButtonAddPhotos2Click(TObject *)
{
    // An empty path means that no folder was chosen, and nothing is added.
    const QString folder = SelectFolderDialog(CAPTION_SELECT_FOLDER, false);
    if (!folder.isEmpty())
        AddFolder(folder);
}

void TFormWizardProject::AddFolder(const QString &Folder)
{
    TStringList list;
    ListFolderContents(Folder, nullptr, &list, -1, true, true);
    QStringList files;
    // The base ends in exactly one slash, so D:/pics and D:/pics/ both turn a.jpg into
    // D:/pics/a.jpg. Names that are already absolute are taken as they are.
    const QString base = Folder.endsWith(u'/') ? Folder : Folder + u'/';
    for (int32_t i = 0; i < list.Count(); ++i)
        files << (QFileInfo(list.Strings(i)).isAbsolute() ? list.Strings(i) : base + list.Strings(i));
    if (files.isEmpty()) {
        ShowMessageBox(
            FilesLang("MSG_INF_NOT_FOUND_IN_DIR", u"Не удалось найти файлы изображений в выбранной папке."),
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    AddFiles(files, false);
}

void TFormWizardProject::ButtonDelPhotosClick(TObject *)
{
    if (BrowserFiles->MultiSelectedImagesCount() > 0 || BrowserFiles->SelectedImage() >= 0) {
        // The multiple selection comes first; the single selected tile is used only when that is
        // empty.
        std::vector<int32_t> selected = BrowserFiles->MultiSelectedImages();
        if (selected.empty())
            selected.push_back(BrowserFiles->SelectedImage());
        // The order in which the view lists its selection is not relied on. With 3 and 1 selected,
        // 3 goes first; were 1 to go first, the old 3 would have become 2.
        std::sort(selected.begin(), selected.end());
        // From the end, so the indices before stay valid.
        for (auto it = selected.rbegin(); it != selected.rend(); ++it)
            if (*it >= 0 && *it < int32_t(FileItems.size())) {
                // The item and the tile go together, so the indices of the two lists keep
                // matching.
                DeleteWizardFileItem(FileItems, *it);
                BrowserFiles->DeleteImage(*it);
            }
        // The selection would otherwise name positions that now hold other files or none.
        BrowserFiles->Deselect();
    }
    UpdateComponents();
}

void TFormWizardProject::ButtonClearPhotosClick(TObject *)
{
    if (ShowMessageBox(FilesLang("MSG_QUE_CLEAR_WIZARD_FILES", u"Очистить весь список файлов?"),
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
        ClearFiles();
}

// Empties both lists without asking; the question belongs to the button's handler. The recorded
// rectangles are left alone, since the next tile drawn resets them when their number no longer
// fits.
void TFormWizardProject::ClearFiles()
{
    FileItems.clear();
    BrowserFiles->Clear();
    UpdateComponents();
}

// Moves the selected tiles towards the end when Forward is set, else towards the start.
// MoveWizardSelection works out the single moves, and the callback carries out each one in the
// view and in FileItems alike, in the same order.
void TFormWizardProject::MoveSelectedFiles(bool Forward)
{
    std::vector<int32_t> selected = BrowserFiles->MultiSelectedImages();
    if (selected.empty() && BrowserFiles->SelectedImage() >= 0)
        selected.push_back(BrowserFiles->SelectedImage());
    if (selected.empty())
        return;
    // Holds back repainting until the moves are done, so the half-moved order is not drawn.
    BrowserFiles->LockUpdate();
    MoveWizardSelection(selected, BrowserFiles->ImageCount(), Forward, [this](int32_t From, int32_t To) {
        BrowserFiles->MoveImage(From, To);
        MoveWizardFileItem(FileItems, From, To);
    });
    BrowserFiles->UnlockUpdate();
    // Scrolls to the leading edge of the move: the last selected index when going forward, the
    // first when going back.
    BrowserFiles->ScrollToImage(Forward ? selected.back() : selected.front());
    UpdateComponents();
}

// Shuffles by taking each position in turn and moving what is there to a random one. These are
// moves and not swaps, so the files between shift by one, and the view and the items must both get
// the same pair. An empty list skips the loop, so no number is drawn from an empty range.
void TFormWizardProject::ButtonRandomClick(TObject *)
{
    const int32_t count = BrowserFiles->ImageCount();
    BrowserFiles->LockUpdate();
    try {
        for (int32_t i = 0; i < count; ++i) {
            const int32_t d = int32_t(QRandomGenerator::global()->bounded(count));
            if (d != i && d < int32_t(FileItems.size())) {
                BrowserFiles->MoveImage(i, d);
                MoveWizardFileItem(FileItems, i, d);
            }
        }
    } catch (...) {
        // The exception stops here so that UnlockUpdate is still reached; without it the view
        // would stay locked.
        LogSwallowedException("TFormWizardProject.ButtonRandomClick");
    }
    BrowserFiles->UnlockUpdate();
    UpdateComponents();
}

void TFormWizardProject::ButtonRotateClick(TObject *)
{
    // UpdateCropButtonPos gives the three tools the same tag, so the crop button's index serves
    // the rotate button too.
    const int32_t t = int32_t(ButtonCrop->Tag());
    if (t < 0 || t >= int32_t(FileItems.size()) || t >= BrowserFiles->ImageCount())
        return;
    TWizardFileItem &item = FileItems[size_t(t)];
    item.RotateAngle = NextWizardRotation(item.RotateAngle);
    // The thumbnail turns by a quarter; it is not made again from the file.
    const QImage turned = BrowserFiles->GetImage(t).transformed(QTransform().rotate(90));
    // A tile without a picture gives a null image, which is not stored; the item's angle has
    // changed all the same.
    if (!turned.isNull())
        BrowserFiles->SetImage(t, turned);
    UpdateCropButtonPos();
}

void TFormWizardProject::ButtonCropClick(TObject *)
{
    // The crop dialog is modal and the click and double click share this handler, so the flag
    // keeps a second dialog from opening over the first.
    if (FCropFlag)
        return;
    FCropFlag = true;
    try {
        const int32_t t = int32_t(ButtonCrop->Tag());
        if (t >= 0 && t < int32_t(FileItems.size()) && t < BrowserFiles->ImageCount()) {
            TWizardFileItem &item = FileItems[size_t(t)];
            // A temporary clip for the dialog to work on. The item changes only if the dialog
            // returns 1, and the clip is freed on leaving the block.
            std::unique_ptr<TVideoItem> clip;
            if (item.IsVideoFile)
                clip = CreateVideoItemFromWizardItem(item, *ManagerEffects);
            else
                clip = CreatePhotoItemFromWizardItem(item, *ManagerEffects);
            if (clip) {
                // The item keeps its angle apart from CropInfo, so the angle is handed to the clip
                // here to let the dialog start from the current turn.
                clip->CropInfo.AngleRotate = item.RotateAngle;
                if (ShowCropForVideoItem(clip.get(), 0, nullptr, FRatio) == 1) {
                    item.CropInfo = clip->CropInfo;
                    const int32_t side = ThumbFrame - 2;
                    // Made again from the file with the new crop, since the tile's picture may
                    // already be cropped and lacks what was cut away. If no picture results, the
                    // tile keeps its old one while the item keeps the new crop.
                    std::unique_ptr<TBitmap32> picture =
                        item.IsVideoFile ? MakeWizardItemThumbnail(item, side, side, false)
                                         : PhotoPicture(item, true);
                    if (picture && !picture->Empty()) {
                        ResizeBitmap32(picture.get(), side, side, true);
                        BrowserFiles->SetImage(t, ComposeWizardThumbnail(*picture, ThumbSide, ThumbFrame));
                    }
                }
            }
        }
    } catch (...) {
        // Without this reset an exception would leave the flag set, and the crop button would do
        // nothing from then on.
        FCropFlag = false;
        throw;
    }
    FCropFlag = false;
}

void TFormWizardProject::ButtonMuteClick(TObject *)
{
    const int32_t t = int32_t(ButtonMute->Tag());
    if (t < 0 || t >= int32_t(FileItems.size()))
        return;
    TWizardFileItem &item = FileItems[size_t(t)];
    item.IsVideoMute = !item.IsVideoMute;
    // Sets the button's pressed state and hint from the item, so the item and not the button
    // decides what is shown.
    UpdateCropButtonPos();
}

// Keeps one rectangle per tile. When the number of tiles changes, all are reset to -1 on each
// side; such a rectangle has no width, so no point hits it until its tile is drawn again.
void TFormWizardProject::CheckBrowserTimePanels()
{
    const size_t count = size_t(std::max(0, BrowserFiles->ImageCount()));
    if (BrowserTimePanels.size() != count)
        BrowserTimePanels.assign(count, TRect{-1, -1, -1, -1});
}

// Returns the tile whose duration panel holds the point, or -1. Right and Bottom are outside: a
// panel from 78 to 136 is hit at 78 and at 135 but not at 136.
int32_t TimePanelAtPos(const TImageEnMView &Browser, const std::vector<TRect> &Panels, int32_t X, int32_t Y)
{
    // Positions outside the view are refused first, as a recorded panel may reach past the visible
    // edge.
    if (X < 0 || Y < 0 || X >= Browser.ClientWidth() || Y >= Browser.ClientHeight())
        return -1;
    const int32_t i = Browser.ImageAtPos(X, Y);
    if (i < 0 || i >= int32_t(Panels.size()))
        return -1;
    const TRect &r = Panels[size_t(i)];
    return X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom ? i : -1;
}

int32_t TFormWizardProject::HitTestTimePanel(int32_t X, int32_t Y) const
{
    return TimePanelAtPos(*BrowserFiles, BrowserTimePanels, X, Y);
}

// Draws the duration over a tile and records where the tile and the panel lie. Both lists are
// brought to the number of tiles first, so the index check below covers them.
void TFormWizardProject::BrowserFilesImageDraw2(int32_t Index, int32_t, const TRect &R, TCanvas *Canvas)
{
    CheckBrowserTimePanels();
    if (BrowserPhotosRects.size() != BrowserTimePanels.size())
        BrowserPhotosRects.assign(BrowserTimePanels.size(), TRect{-1, -1, -1, -1});
    if (Index < 0 || Index >= int32_t(BrowserPhotosRects.size()) || Index >= int32_t(FileItems.size()))
        return;
    BrowserPhotosRects[size_t(Index)] = R;
    const QString text = MsToShortTimeStr(FileItems[size_t(Index)].Duration);
    Canvas->Font().Size = 9;
    Canvas->Font().Height = 0;
    const int32_t w = Canvas->TextWidth(text);
    const int32_t x3 = R.Right - PanelCap - 4;
    // Works from the right edge. With R.Right = 140 and a text 40 wide, x3 is 130 and x1 is 130 -
    // 52 = 78, so the panel runs from 78 to 136.
    const int32_t x1 = x3 - (w + 12);
    const int32_t y = R.Top + 2;
    Canvas->Brush().Style = bsSolid;
    Canvas->Brush().Color = TColor(0xF2E6DC);
    Canvas->Pen().Color = TColor(0xC8A890);
    Canvas->Rectangle(x1, y, x3 + PanelCap, y + PanelHeight);
    // A clear brush keeps the text from painting a box over the panel.
    Canvas->Brush().Style = bsClear;
    Canvas->Font().Color = TColor(0x623B2A);
    const int32_t th = Canvas->TextHeight(text);
    // Half the panel's spare width goes to the left of the text. In the example that is (58 - 40)
    // / 2 = 9, so the text runs from 87 to 127 and has 9 pixels on either side.
    Canvas->TextOut(x1 + (w + 12 + PanelCap - w) / 2, y + (PanelHeight - th) / 2, text);
    BrowserTimePanels[size_t(Index)] = TRect{x1, y, x3 + PanelCap, y + PanelHeight};
    // A tile can be selected before it has a rectangle, and then the tools have no place yet. They
    // are placed when it is drawn; the tag then equals the index, so later paints skip the call.
    if (Index == BrowserFiles->SelectedImage() && Index != int32_t(ButtonCrop->Tag()))
        UpdateCropButtonPos();
}

// Ties the three tools to the selected tile: stores its index in their tags, then places and shows
// them, or hides them all. The tags change even when nothing is shown, so without a selection they
// hold -1 and the click handlers return.
void TFormWizardProject::UpdateCropButtonPos()
{
    const int32_t i = BrowserFiles->SelectedImage();
    ButtonRotate->SetTag(i);
    ButtonCrop->SetTag(i);
    ButtonMute->SetTag(i);
    const int32_t y = i >= 0 ? BrowserFiles->ImageY(i) : 0;
    // The tile must have been drawn at least once and must overlap the view. With cells of 140, a
    // tile at y = -139 still shows a row and gets its tools, while one at -140 does not.
    const bool shown = i >= 0 && i < int32_t(BrowserPhotosRects.size()) && i < int32_t(FileItems.size()) &&
                       BrowserPhotosRects[size_t(i)].Right > BrowserPhotosRects[size_t(i)].Left &&
                       y > -BrowserFiles->ThumbHeight() && y < BrowserFiles->ClientHeight();
    if (!shown) {
        ButtonRotate->SetVisible(false);
        ButtonCrop->SetVisible(false);
        ButtonMute->SetVisible(false);
        return;
    }
    const TWizardFileItem &item = FileItems[size_t(i)];
    const TWizardToolPlaces p =
        WizardToolPlaces(BrowserPhotosRects[size_t(i)], ButtonRotate->Width(), ButtonCrop->Width(),
                         ButtonMute->Width(), ButtonRotate->Height(), item.IsVideoFile);
    // Placed before being shown, so the tools do not flash up at the previous tile.
    ButtonRotate->SetBounds(p.Rotate, p.Top, ButtonRotate->Width(), ButtonRotate->Height());
    ButtonCrop->SetBounds(p.Crop, p.Top, ButtonCrop->Width(), ButtonCrop->Height());
    ButtonMute->SetBounds(p.Mute, p.Top, ButtonMute->Width(), ButtonMute->Height());
    ButtonRotate->SetVisible(true);
    ButtonCrop->SetVisible(true);
    ButtonMute->SetVisible(item.IsVideoFile);
    ButtonMute->SetDown(item.IsVideoFile && item.IsVideoMute);
    ButtonMute->SetHint(item.IsVideoMute ? FilesLang("CAPTION_HINT_MUTE_OFF", u"Включить звук")
                                         : FilesLang("CAPTION_HINT_MUTE_ON", u"Выключить звук"));
}

void TFormWizardProject::UpdateMoveButtons()
{
    // Uses the same choice as MoveSelectedFiles, so the buttons are enabled for exactly the tiles
    // that a click would move.
    std::vector<int32_t> selected = BrowserFiles->MultiSelectedImages();
    if (selected.empty() && BrowserFiles->SelectedImage() >= 0)
        selected.push_back(BrowserFiles->SelectedImage());
    const TWizardMoveButtons b = WizardMoveButtons(selected, BrowserFiles->ImageCount());
    ButtonMoveImage1->SetEnabled(b.Back);
    ButtonMoveImage2->SetEnabled(b.Forward);
}

void TFormWizardProject::OnClickForTimePanel(int32_t Idx)
{
    // Runs from the timer, so the tile may have gone since the click, or a dialog may already be
    // open; either way nothing happens.
    if (Idx < 0 || Idx >= int32_t(FileItems.size()) || FCutDialogOpen)
        return;
    FCutDialogOpen = true;
    try {
        TWizardFileItem &item = FileItems[size_t(Idx)];
        if (!item.IsVideoFile) {
            std::unique_ptr<TVideoItemPhoto> clip = CreatePhotoItemFromWizardItem(item, *ManagerEffects);
            if (clip) {
                TFormCutPhoto dialog(this);
                // The dialog works on a copy of the crop, which is not written back; only the
                // duration and the choice for all photos are used.
                TCropInfo crop = clip->CropInfo;
                int64_t duration = item.Duration;
                bool all = false;
                if (dialog.ShowModalEx(CAPTION_CUT_PHOTO_TITLE, item.FileName, crop, clip->GetAngleRotate(),
                                       duration, all) == 1)
                    ApplyWizardPhotoDuration(FileItems, Idx, duration, all);
            }
        } else {
            std::unique_ptr<TVideoItemFile> clip = CreateVideoItemFromWizardItem(item, *ManagerEffects);
            if (clip) {
                TFormCutVideo dialog(this);
                // Items count in milliseconds and the dialog in microseconds. A cut from 2000 that
                // lasts 5000 opens as 2000000 to 7000000.
                int64_t begin = item.CutBegin * 1000, end = (item.CutBegin + item.Duration) * 1000;
                if (dialog.ShowModalEx(CAPTION_CUT_VIDEO_TITLE, item.FileName, clip->CropInfo,
                                       clip->GetAngleRotate(), begin, end, item.MaxDuration * 1000,
                                       item.IsVideoMute, FFrameDuration) == 1)
                    ApplyWizardVideoCut(item, begin, end);
            }
        }
    } catch (...) {
        // Cleared before the exception goes on, or no duration panel would open its dialog again.
        FCutDialogOpen = false;
        throw;
    }
    FCutDialogOpen = false;
    // The panels are painted from the items, so a repaint shows the new times; with all photos
    // changed, more than one tile differs.
    BrowserFiles->Invalidate();
    UpdateProjectDuration();
}
