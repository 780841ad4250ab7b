// The connection dialog keeps its device lists in step with what is plugged in while it is open.
#include "src/mediapanels/WebcamForm.h"
#include "tests/common/MainThreadWait.h"
#include "tests/common/TestSupport.h"

#include "platform/rtl/StringList.h"
#include "platform/vcl/SkinControls.h"
#include "platform/vcl/Timer.h"

#include <gtest/gtest.h>

namespace
{

QStringList Entries(const TsComboBox *Box)
{
    QStringList L;
    for (int32_t I = 0; I < Box->Items().Count(); ++I)
        L << Box->Items()[I];
    return L;
}

QString Selected(const TsComboBox *Box)
{
    return Box->ItemIndex() >= 0 ? Box->Items()[Box->ItemIndex()] : QString();
}

} // namespace

TEST(WebcamConnectTest, PollPicksUpPluggedAndPulledCameras)
{
    TCaptureDeviceTable Table;
    Table.Add(ckAudio, SineCaptureStandIn(QStringLiteral("Mic"), 44100, 1));
    TCaptureGraph::Instance().SetDeviceSource([&Table] { return Table; });
    {
        TFormWebConnect F(nullptr);
        F.InitDevices();
        F.ComboBoxVDeviceChange(&F);
        ASSERT_TRUE(F.WebNotFound);
        EXPECT_EQ(Entries(F.ComboBoxVDevice), QStringList{QStringLiteral("Устройства не найдены")});
        EXPECT_EQ(Entries(F.ComboBoxADevice), QStringList{QStringLiteral("Mic")});
        EXPECT_FALSE(F.ButtonConnect->Enabled());
        EXPECT_FALSE(F.ComboBoxFormats->Enabled());

        F.FormActivate(&F);
        EXPECT_TRUE(F.TimerDevices->Enabled());
        EXPECT_EQ(F.TimerDevices->Interval(), 500u);

        // Plugged in while "none found" shows: the running poll selects it with its sizes.
        Table.AddStandIn(TStandInCamera::Make(QStringLiteral("Cam")));
        ASSERT_TRUE(testsupport::WaitUntil([&] { return !F.WebNotFound; }, 3000));
        EXPECT_EQ(Entries(F.ComboBoxVDevice), QStringList{QStringLiteral("Cam")});
        EXPECT_EQ(Selected(F.ComboBoxVDevice), QStringLiteral("Cam"));
        EXPECT_GT(F.ComboBoxFormats->Items().Count(), 0);
        EXPECT_EQ(Entries(F.ComboBoxADevice),
                  (QStringList{QStringLiteral("Mic"), QStringLiteral("Без звука")}));
        EXPECT_TRUE(F.ButtonConnect->Enabled());
        EXPECT_TRUE(F.TimerDevices->Enabled());

        // A second camera joins; the choice stays.
        Table.AddStandIn(TStandInCamera::Make(QStringLiteral("Cam 2")));
        F.TimerDevicesTimer(&F);
        EXPECT_EQ(Entries(F.ComboBoxVDevice), (QStringList{QStringLiteral("Cam"), QStringLiteral("Cam 2")}));
        EXPECT_EQ(Selected(F.ComboBoxVDevice), QStringLiteral("Cam"));
        EXPECT_TRUE(F.ButtonConnect->Enabled());

        // The chosen one is pulled out: it leaves and nothing is chosen, so OK waits for a choice.
        Table.Remove(ckVideo, QStringLiteral("Cam"));
        F.TimerDevicesTimer(&F);
        EXPECT_EQ(Entries(F.ComboBoxVDevice), QStringList{QStringLiteral("Cam 2")});
        EXPECT_EQ(F.ComboBoxVDevice->ItemIndex(), -1);
        EXPECT_FALSE(F.ButtonConnect->Enabled());

        // The last one goes: back to "none found".
        Table.Remove(ckVideo, QStringLiteral("Cam 2"));
        F.TimerDevicesTimer(&F);
        EXPECT_TRUE(F.WebNotFound);
        EXPECT_EQ(Entries(F.ComboBoxVDevice), QStringList{QStringLiteral("Устройства не найдены")});
        EXPECT_FALSE(F.ButtonConnect->Enabled());
        EXPECT_FALSE(F.ComboBoxFormats->Enabled());
    }
    TCaptureGraph::Instance().SetDeviceSource(nullptr);
}
