// The camera settings dialog on a stand-in camera: the lists it builds, the bars and "Авто" boxes,
// the camera following each change, what saving stores and what cancelling puts back.
#include "src/mediapanels/WebcamSettings.h"
#include "src/mediapanels/WebcamRecording.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/win/Registry.h"
#include "platform/win/Windows.h"
#include "tests/src/mainwindow/shell/FormAnswer.h"

#include <gtest/gtest.h>
#include <memory>

namespace
{

struct TWebcamStandIns {
    std::shared_ptr<TStandInCamera> Cam = TStandInCamera::Make(QStringLiteral("SettingsCam"));
    TCaptureDeviceTable Table;
    TWebcamStandIns()
    {
        Table.AddStandIn(Cam);
        // The source reads the table through this object's address, so the destructor must take it
        // away before the table goes.
        TCaptureGraph::Instance().SetDeviceSource([this] { return Table; });
    }
    ~TWebcamStandIns()
    {
        TCaptureGraph::Instance().CreateGraph(QString(), nullptr, false);
        TCaptureGraph::Instance().SetDeviceSource(nullptr);
    }
    // Starting options for this camera, with a rate that it offers. No size name is set, which
    // leaves the choice to the camera's current size unless a test fills one in.
    TRecordOptions Options() const
    {
        TRecordOptions O;
        O.VideoDevice = Cam->Name;
        O.Path = QStringLiteral("/tmp/rec/");
        O.FPS = 30;
        return O;
    }
};

QStringList Items(TsComboBox *B)
{
    QStringList L;
    for (int32_t I = 0; I < B->Items().Count(); ++I)
        L << B->Items()[I];
    return L;
}

// Picks an entry as a user would. Setting the index from code does not raise the change event, so
// the handler is called by hand; without that the dialog and the camera would not follow.
void Choose(TsComboBox *B, const QString &Text)
{
    B->SetItemIndex(B->Items().IndexOf(Text));
    if (B->OnChange)
        B->OnChange(B);
}

} // namespace

TEST(WebcamSettingsTest, ShortFolderForms)
{
    struct TCase {
        const char *Path;
        int Room; // a text fits when shorter than this
        const char *Shown;
    };
    // The full path has 22 characters and so does not fit a room of 22. The form without "User"
    // has 21 and does. In a room of 21 "Videos" goes too, leaving 14 characters, and in a room of
    // 10 only the 9 of "/.../Web/" fit. The last row shows that the shortest form is returned even
    // when it does not fit: 9 characters in a room of 5.
    const TCase Cases[] = {
        {"/home/User/Videos/Web/", 100, "/home/User/Videos/Web/"},
        {"/home/User/Videos/Web/", 22, "/home/.../Videos/Web/"},
        {"/home/User/Videos/Web/", 21, "/home/.../Web/"},
        {"/home/User/Videos/Web/", 10, "/.../Web/"},
        {"/Web", 2, "/Web"},            // two parts: always whole
        {"/home/Web/", 5, "/.../Web/"}, // three parts: only the ends
    };
    // The function leaves measuring to the callback, so the test can count characters instead of
    // depending on a font.
    for (const TCase &C : Cases)
        EXPECT_EQ(ShortOutputFolder(QString::fromLatin1(C.Path),
                                    [&](const QString &T) { return T.size() < C.Room; }),
                  QString::fromLatin1(C.Shown))
            << C.Path << " in " << C.Room;
}

TEST(WebcamSettingsTest, SizesRatesAndFlips)
{
    TWebcamStandIns S;
    TFormWebCamSettings D(nullptr);
    TRecordOptions O = S.Options();
    O.FPS = 25; // not offered: the last rate is taken (666667 is 14.99: "14")
    // Fills the dialog without showing it, so the test can call its handlers directly and look at
    // the controls between the calls.
    D.Prepare(nullptr, false, O);

    // The current pixel format's sizes once each, in the driver's order; the current one chosen.
    EXPECT_EQ(Items(D.cboVideoModes), (QStringList{QStringLiteral("640x480"), QStringLiteral("1280x720")}));
    EXPECT_EQ(D.cboVideoModes->ItemIndex(), 0);
    EXPECT_EQ(Items(D.cboVideoFPS), (QStringList{QStringLiteral("30"), QStringLiteral("14")}));
    EXPECT_EQ(D.cboVideoFPS->ItemIndex(), 1);
    // The replaced rate must reach the record as well as the list, or the 25 that the camera lacks
    // would be saved.
    EXPECT_EQ(D.RecordOptions.FPS, 14);
    EXPECT_TRUE(D.ButtonApply->Enabled());

    // A new size is sent to the camera at once and the list of rates is built again for it. This
    // size has only 30, so the 14 chosen before is no longer offered and the rate moves to 30.
    Choose(D.cboVideoModes, QStringLiteral("1280x720"));
    EXPECT_EQ(S.Cam->Formats[S.Cam->CurrentIndex()].Width, 1280);
    EXPECT_EQ(D.RecordOptions.FrameSizeName, QStringLiteral("1280x720"));
    EXPECT_EQ(D.RecordOptions.FrameSize, QPoint(1280, 720));
    EXPECT_EQ(Items(D.cboVideoFPS), QStringList{QStringLiteral("30")});
    EXPECT_EQ(D.RecordOptions.FPS, 30);
    Choose(D.cboVideoFPS, QStringLiteral("30"));
    EXPECT_EQ(D.RecordOptions.FPS, 30);

    // Both flips: the row shows and a click flips the camera.
    EXPECT_TRUE(D.PanelFlip->Visible());
    D.chkVertFlip->SetChecked(true);
    // Both flip boxes share this handler, and the box must be set before it is called.
    D.chkHorizFlipClick(D.chkVertFlip);
    EXPECT_EQ(S.Cam->Flip(), fmVertical);

    // One capability: only its box. None: the row goes and the dialog is shorter by it.
    S.Cam->FlipCaps = fmHorizontal;
    // The handler asks the camera for its capabilities again, so the row changes although the
    // dialog is already open. The vertical box is not only hidden but cleared, or the flip chosen
    // above would remain set out of sight.
    D.chkHorizFlipClick(D.chkHorizFlip);
    EXPECT_TRUE(D.chkHorizFlip->Visible());
    EXPECT_FALSE(D.chkVertFlip->Visible());
    EXPECT_FALSE(D.chkVertFlip->Checked());
    S.Cam->FlipCaps = 0;
    D.chkHorizFlipClick(D.chkHorizFlip);
    EXPECT_FALSE(D.PanelFlip->Visible());
    // Both heights are compared with the full heights kept by the form, less the row's height
    // once.
    EXPECT_EQ(D.Height(), D.FormHeight - D.PanelFlip->Height());
    EXPECT_EQ(D.GrBoxRecordOptions->Height(), D.GrBoxRecordOptionsHeight - D.PanelFlip->Height());
}

TEST(WebcamSettingsTest, StoredSizeAndNoCamera)
{
    TWebcamStandIns S;
    {
        TFormWebCamSettings D(nullptr);
        TRecordOptions O = S.Options();
        // Only the name is set and the width and height are left alone, so this shows that the
        // stored size is found by its text.
        O.FrameSizeName = QStringLiteral("1280x720");
        D.Prepare(nullptr, true, O);
        EXPECT_EQ(D.cboVideoModes->ItemIndex(), 1);
        // While recording the lists stay as they are.
        EXPECT_FALSE(D.cboVideoModes->Enabled());
        EXPECT_FALSE(D.cboVideoFPS->Enabled());
    }
    {
        TFormWebCamSettings D(nullptr);
        TRecordOptions O = S.Options();
        O.FrameSizeName = QStringLiteral("800x600"); // not offered: the first size
        D.Prepare(nullptr, false, O);
        EXPECT_EQ(D.cboVideoModes->ItemIndex(), 0);
    }
    {
        TFormWebCamSettings D(nullptr);
        TRecordOptions O = S.Options();
        // A name that is not in the device table. With no camera there is nothing to list, apply
        // or reset, and preparing the dialog must still succeed.
        O.VideoDevice = QStringLiteral("Gone");
        D.Prepare(nullptr, false, O);
        EXPECT_EQ(D.cboVideoModes->Items().Count(), 0);
        EXPECT_FALSE(D.ButtonApply->Enabled());
        EXPECT_FALSE(D.ButtonResetOptions->Enabled());
    }
}

TEST(WebcamSettingsTest, ControlBarsFollowTheCamera)
{
    TWebcamStandIns S;
    // The brightness range is -10..10 in steps of 2, so a value of 4 must show as position 2 on
    // the bar.
    S.Cam->SetControl(ccBrightness, 4, cfManual);
    S.Cam->SetControl(ccBrightness, 4, 0); // flags 0 keep the value
    S.Cam->SetControl(ccWhiteBalance, 5000, 0);
    TFormWebCamSettings D(nullptr);
    D.Prepare(nullptr, false, S.Options());
    // These refer to rows inside the dialog, which are indexed by the control's constant, and are
    // valid only while D exists.
    const auto &Bright = D.Rows[ccBrightness];
    const auto &Contrast = D.Rows[ccContrast];
    const auto &White = D.Rows[ccWhiteBalance];
    const auto &Exposure = D.Rows[ccExposure];

    EXPECT_EQ(Bright.TrkBar->Min(), -5);
    EXPECT_EQ(Bright.TrkBar->Max(), 5);
    EXPECT_EQ(Bright.TrkBar->Frequency(), 1);
    EXPECT_EQ(Bright.TrkBar->Position(), 2);
    EXPECT_EQ(Contrast.TrkBar->Frequency(), 25);
    // "Авто" only where both kinds can be chosen; flags 0 read as automatic for white balance only.
    EXPECT_FALSE(Bright.ChkAuto->Visible());
    EXPECT_FALSE(Bright.ChkAuto->Checked());
    EXPECT_TRUE(White.ChkAuto->Visible());
    EXPECT_TRUE(White.ChkAuto->Checked());
    // While the camera sets the value itself the bar cannot be moved.
    EXPECT_FALSE(White.TrkBar->Enabled());
    // A control the camera lacks is left out.
    EXPECT_FALSE(Exposure.Enabled);
    EXPECT_FALSE(Exposure.TrkBar->Enabled());
    EXPECT_FALSE(Exposure.ChkAuto->Visible());
    // A flag of -1 in the record marks a control that the camera does not have, as distinct from a
    // flag of 0.
    EXPECT_EQ(D.RecordOptions.FExposureFlag, -1);

    Bright.TrkBar->SetPosition(3);
    D.TrkBarExposureChange(Bright.TrkBar);
    // Position 3 times the step of 2 is 6. Moving the bar also turns the flag from 0 to manual, on
    // the camera and in the record.
    EXPECT_EQ(S.Cam->Control(ccBrightness).Value, 6);
    EXPECT_EQ(S.Cam->Control(ccBrightness).Flags, cfManual);
    EXPECT_EQ(D.RecordOptions.FBrightness, 6);
    EXPECT_EQ(D.RecordOptions.FBrightnessFlag, cfManual);

    // Reset takes the defaults from the camera and writes them back to it: 0 for brightness, 128
    // for contrast, and automatic for white balance.
    D.ButtonResetOptionsClick(&D);
    EXPECT_EQ(Bright.TrkBar->Position(), 0);
    EXPECT_EQ(S.Cam->Control(ccBrightness).Value, 0);
    EXPECT_EQ(S.Cam->Control(ccContrast).Value, 128);
    EXPECT_EQ(S.Cam->Control(ccWhiteBalance).Flags, cfAuto);
}

TEST(WebcamSettingsTest, SaveStoresAndCancelPutsBack)
{
    TWebcamStandIns S;
    TRecordOptions O = S.Options();
    {
        TFormWebCamSettings D(nullptr);
        D.Prepare(nullptr, false, O);
        Choose(D.cboVideoModes, QStringLiteral("1280x720"));
        D.chkHorizFlip->SetChecked(true);
        D.chkHorizFlipClick(D.chkHorizFlip);
        D.Rows[ccBrightness].TrkBar->SetPosition(-2);
        // The sender is the form and not a bar, yet brightness must still be picked up: position
        // -2 becomes the value -4.
        D.TrkBarExposureChange(&D);
        // Set directly in the record, in place of typing. The text is stored as it stands, without
        // a closing slash being added.
        D.RecordOptions.Path = QStringLiteral("/tmp/typed");
        // Applying stores the settings and accepts the dialog. Only after it does Finish return
        // true and hand the dialog's record to the caller.
        D.ButtonApplyClick(&D);
        EXPECT_TRUE(D.Finish(O));
    }
    // The caller's record now counts as stored rather than as filled with defaults.
    EXPECT_FALSE(O.FieldsReset);
    EXPECT_EQ(O.FFlipMode, fmHorizontal);
    EXPECT_EQ(O.FrameSizeName, QStringLiteral("1280x720"));
    EXPECT_EQ(O.FBrightness, -4);

    // All 23 values of the camera and the folder are stored.
    TRegistry R;
    R.SetRootKey(HKEY_CURRENT_USER);
    // The camera's name is the last part of the key, so each camera has its own set of values. The
    // test stops here if the key is missing, because the checks below read from it.
    ASSERT_TRUE(
        R.OpenKeyReadOnly(QStringLiteral("\\Software\\QORV Software\\Quorvel\\WebCamSettings\\SettingsCam")));
    QStringList Names{QStringLiteral("FrameSizeName"), QStringLiteral("FrameWidth"),
                      QStringLiteral("FrameHeight"), QStringLiteral("FPS"), QStringLiteral("FlipMode")};
    for (int32_t C = 0; C < ccControlCount; ++C)
        Names << QString::fromLatin1(CameraControlName(C)) + QStringLiteral("Flag")
              << QString::fromLatin1(CameraControlName(C));
    // Five values for size, rate and flip, and two for each of nine controls: 5 + 2 * 9 = 23. A
    // control added later makes this line fail and so draws attention to what is stored.
    EXPECT_EQ(Names.size(), 23);
    for (const QString &N : Names)
        EXPECT_TRUE(R.ValueExists(N)) << N.toStdString();
    EXPECT_EQ(R.ReadInteger(QStringLiteral("FlipMode")), fmHorizontal);
    EXPECT_EQ(R.ReadInteger(QStringLiteral("Brightness")), -4);
    R.CloseKey();
    // The folder belongs to the tool and not to one camera, so it is stored under the common
    // settings key.
    ASSERT_TRUE(R.OpenKeyReadOnly(QStringLiteral("\\Software\\QORV Software\\Quorvel\\Settings")));
    EXPECT_EQ(R.ReadString(QStringLiteral("RecordPath")), QStringLiteral("/tmp/typed"));
    R.CloseKey();

    // Cancelled: size, flip and the caller's controls go back on the camera; the record is unchanged.
    const TRecordOptions Before = O;
    {
        TFormWebCamSettings D(nullptr);
        D.Prepare(nullptr, false, O);
        Choose(D.cboVideoModes, QStringLiteral("640x480"));
        D.chkHorizFlip->SetChecked(false);
        D.chkVertFlip->SetChecked(true);
        // One call is enough for both boxes, as the handler reads them together.
        D.chkHorizFlipClick(D.chkVertFlip);
        D.Rows[ccBrightness].TrkBar->SetPosition(5);
        D.TrkBarExposureChange(&D);
        // Shows that the camera really did follow the changes. Without this the checks after the
        // cancel could pass on a camera that was never touched.
        EXPECT_EQ(S.Cam->Formats[S.Cam->CurrentIndex()].Width, 640);
        EXPECT_EQ(S.Cam->Control(ccBrightness).Value, 10);
        // Nothing was applied, so Finish returns false, leaves the caller's record alone and puts
        // the camera back from it.
        EXPECT_FALSE(D.Finish(O));
    }
    EXPECT_EQ(S.Cam->Formats[S.Cam->CurrentIndex()].Width, 1280);
    EXPECT_EQ(S.Cam->Flip(), fmHorizontal);
    EXPECT_EQ(S.Cam->Control(ccBrightness).Value, -4);
    EXPECT_EQ(O.FrameSizeName, Before.FrameSizeName);
    EXPECT_EQ(O.FBrightness, Before.FBrightness);
}

TEST(WebcamSettingsTest, CameraLostClosesWithoutPuttingBack)
{
    TWebcamStandIns S;
    // Closing with no dialog open must not leave the "lost" mark behind for the next one.
    CloseWebCamSettings(); // no dialog: nothing happens
    EXPECT_FALSE(WebCamSettingsDeviceLost());

    TRecordOptions O = S.Options();
    // Answered once the dialog shows.
    auto FlipAnd = [](TModalResult Result, bool Lost) {
        // The result and the flag are captured by value, because the answer runs long after this
        // lambda has returned. The answer is in force while the returned pointer is held.
        return std::make_unique<testsupport::TFormAnswer<TFormWebCamSettings>>([=](TFormWebCamSettings &F) {
            // Changes the camera first, so that putting it back or leaving it can be told apart
            // afterwards.
            F.chkHorizFlip->SetChecked(true);
            F.chkHorizFlipClick(F.chkHorizFlip);
            if (Lost)
                CloseWebCamSettings(); // what the tool's device poll does when the camera goes
            else
                F.SetModalResult(Result);
        });
    };
    // Made before the dialog is shown, since the modal call below does not return until something
    // closes the dialog. The result passed here is not used when the camera is lost.
    auto Answer = FlipAnd(mrCancel, true);
    // False is returned for a lost camera as well as for a cancel. WebCamSettingsDeviceLost is
    // what tells the two apart.
    EXPECT_FALSE(ShowWebCamSettings(nullptr, false, O));
    EXPECT_EQ(Answer->Shown, 1);
    EXPECT_TRUE(WebCamSettingsDeviceLost());
    EXPECT_EQ(S.Cam->Flip(), fmHorizontal); // not put back

    // The next dialog starts afresh and puts the camera back when cancelled.
    S.Cam->SetFlip(0);
    Answer = FlipAnd(mrCancel, false);
    EXPECT_FALSE(ShowWebCamSettings(nullptr, false, O));
    EXPECT_EQ(Answer->Shown, 1);
    // The mark from the lost camera must have been cleared by this new dialog, or an ordinary
    // cancel would look like another loss.
    EXPECT_FALSE(WebCamSettingsDeviceLost());
    EXPECT_EQ(S.Cam->Flip(), 0);
}
