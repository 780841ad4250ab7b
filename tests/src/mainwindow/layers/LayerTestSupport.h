#pragma once
// Helpers the layer page tests share: the preview's page, filled animation browsers, a window with
// text and picture layers on their tracks, a folder of text style presets and a drag started on the
// add-text browser.
#include "tests/src/mainwindow/MainWindowFixture.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/views/ImageEnMView.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqLayerBitmap.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqProjectView.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/mainwindow/MainForm.h"
#include "src/mainwindow/layers/LayerOptionsPanel.h"
#include "src/project/ProjectVideoEditor.h"
#include "src/project/VideoItemPhoto.h"
#include "src/timeline/Frame.h"
#include "src/timeline/LayerTrack.h"
#include "src/timeline/TimeLineModel.h"
#include "src/timelinecontrol/TimeLineEx.h"
#include "tests/common/TestSupport.h"
#include "tests/src/mainwindow/PreviewPage.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace testsupport
{

// A 1 x 1 GIF of three frames (red, green, blue), 0.1 s each.
inline void WriteThreeFrameGif(const QString &Path)
{
    QByteArray d("GIF89a");
    d.append("\x01\x00\x01\x00\x81\x00\x00", 7);
    d.append("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\xFF", 12);
    const char codes[3] = {'\x44', '\x4C', '\x54'};
    for (char code : codes) {
        d.append("\x21\xF9\x04\x04\x0A\x00\x00\x00", 8);
        d.append("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        d.append("\x02\x02", 2);
        d.append(code);
        d.append("\x01\x00", 2);
    }
    d.append('\x3B');
    QDir().mkpath(Path.left(Path.lastIndexOf(QLatin1Char('/'))));
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d);
}

// The animation browsers as their page fills them: one item per animation.
inline void FillAnimationBrowsers(TMainForm &F)
{
    QImage icon(8, 8, QImage::Format_ARGB32);
    icon.fill(Qt::gray);
    const std::pair<TImageEnMView *, int32_t> browsers[] = {
        {FindNamed<TImageEnMView>(F, "BrowserTextAnimationIn"), 15},
        {FindNamed<TImageEnMView>(F, "BrowserTextAnimationOut"), 11},
        {FindNamed<TImageEnMView>(F, "BrowserClipartAnimationIn"), 14},
        {FindNamed<TImageEnMView>(F, "BrowserClipartAnimationOut"), 11}};
    for (const auto &[browser, count] : browsers)
        for (int32_t i = 0; i < count; ++i)
            browser->AppendImage(icon);
}

// A shown window with the empty template and filled animation browsers, its layers added on tracks
// of 7 s and opened on their property page.
class LayerPagesTest : public MainWindowTest
{
protected:
    TMainForm &Start()
    {
        TMainForm &f = Make();
        f.FormShow(nullptr);
        f.LoadEmptyTemplate();
        FillAnimationBrowsers(f);
        return f;
    }
    static TVyqLayerText *AddText(TMainForm &F, const QString &Text = QStringLiteral("Hello"))
    {
        auto *layer = VyqCreate<TVyqLayerText>(PreviewPage(F)->Layers());
        layer->Text()->SetText(Text);
        F.AddVyqObjectToTimeLine(layer, 7000);
        return layer;
    }
    static TVyqLayerPicture *AddPicture(TMainForm &F)
    {
        auto *layer = VyqCreate<TVyqLayerPicture>(PreviewPage(F)->Layers());
        layer->Bitmap()->SetSize(100, 100);
        F.AddVyqObjectToTimeLine(layer, 7000);
        return layer;
    }
    // The layer made active in the preview and its page opened.
    static void Open(TMainForm &F, TVyqLayer *Layer)
    {
        F.LayerView()->View()->UnSelectLayer(false);
        F.LayerView()->View()->SelectLayer(Layer, false);
        F.LayerOptions().OpenLayerOptions();
        ASSERT_TRUE(FindNamed<TPanel>(F, "PanelContainerOptions")->Visible());
    }
    static TLayerTrack *TrackOf(TMainForm &F, int32_t Index)
    {
        return F.TimeLineControl()->Model()->LayersList()->GetLayer(Index);
    }
};

inline int32_t Bottom(const TControl *C)
{
    return C->Top() + C->Height();
}

// Five preset pictures with their style files in Styles, "orphan" without its style file.
inline void WriteTextPresets(const QString &Styles)
{
    QImage picture(109, 40, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    for (const char *name : {"b 10", "zeta", "b 2", "alpha", "orphan"}) {
        const QString stem = Styles + QString::fromUtf8(name);
        WriteFileBytes(stem + QStringLiteral(".tdat"), "[Main]\nFontName=Liberation Serif\n");
        ASSERT_TRUE(picture.save(stem + QStringLiteral(".png")));
    }
    QFile::remove(Styles + QStringLiteral("orphan.tdat"));
}

// Presses the middle of the add-text browser's item Index and moves the pointer by (Dx, Dy) with
// the left button held. The screen pointer rests above the timeline, so that a release is no
// timeline drop.
inline void PressAndMove(TMainForm &F, int32_t Index, int32_t Dx, int32_t Dy)
{
    if (Mouse != nullptr)
        Mouse->SetCursorPos(F.TimeLineControl()->ClientToScreen({10, -50}));
    TImageEnMView *b = FindNamed<TImageEnMView>(F, "BrowserAddText");
    const int32_t x = b->ImageX(Index) + 50, y = b->ImageY(Index) + 20;
    F.BrowserAddTextMouseDown(b, mbLeft, TShiftState{ssLeft}, x, y);
    F.BrowserAddTextMouseMove(b, TShiftState{ssLeft}, x + Dx, y + Dy);
}

// The next colour dialog gets Colour and is accepted, or cancelled.
inline void AnswerColourDialog(const QColor &Colour, bool Accept)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, Colour, Accept] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QColorDialog *>(w); dialog != nullptr && dialog->isVisible()) {
                dialog->setCurrentColor(Colour);
                Accept ? dialog->accept() : dialog->reject();
                timer->deleteLater();
                return;
            }
    });
    timer->start(10);
}

// A five-second photo slide: pastes and the layer rows' selection need storyboard items.
inline void AddSlide(TMainForm &F)
{
    auto item = std::make_unique<TVideoItemPhoto>();
    item->Duration = 5000;
    TFrameList *frames = F.TimeLineControl()->Model()->FrameList();
    auto *frame = new TFrame(frames);
    frame->SetDataPointer(item.get());
    frame->SetDuration(5000);
    frames->AddFrame(frame);
    F.ProjectEditor()->List.push_back(std::move(item));
}

} // namespace testsupport
