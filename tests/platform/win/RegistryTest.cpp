// Registry: typed values, wrong-type reads, keys, and the file shared by threads and processes.
#include "platform/win/Registry.h"
#include "platform/rtl/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{

// Exercises the registry class against its JSON file, through separate TRegistry objects, threads
// and processes that all share that one file. Tests in the fixture start from no file, write under
// this key, and usually read back through a fresh object so that the result has to come from the
// shared store. For work across processes a test starts this binary again with a mode in the
// environment. The RegistryChild test of the same name then does its part, and it skips itself in
// an ordinary run.
const QString kSettings = QStringLiteral("\\Software\\QORV Software\\Quorvel");
const char *kRegistryChildMode = "QV_REGISTRY_CHILD";

// The file and its ".bad" copy are deleted before each test, so no value or damage carries over.
// The RegistryChild tests deliberately do not use this fixture: a child that ran this SetUp would
// erase the data its parent had just written.
class Registry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(RegistryFileName());
        QFile::remove(RegistryFileName() + QStringLiteral(".bad"));
    }
};

// Starts this test binary again running one child test, sharing this process's config folder.
void StartChild(QProcess &Child, const QString &Mode)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QV_KEEP_XDG"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kRegistryChildMode), Mode);
    Child.setProcessEnvironment(env);
    // Merging the channels lets ExpectChildPassed show the child's error output along with its
    // normal output when it fails.
    Child.setProcessChannelMode(QProcess::MergedChannels);
    // Mode serves as both the environment value and the test name, so "Read" selects
    // RegistryChild.Read. The two must stay equal, or the child skips its test.
    Child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RegistryChild.") + Mode});
    ASSERT_TRUE(Child.waitForStarted(10000));
}

void ExpectChildPassed(QProcess &Child)
{
    ASSERT_TRUE(Child.waitForFinished(60000));
    EXPECT_EQ(Child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Child.exitCode(), 0) << Child.readAll().constData();
}

bool IsChild(const char *Mode)
{
    // An unset variable reads as an empty string, which matches no mode, so child tests skip in an
    // ordinary run.
    return qEnvironmentVariable(kRegistryChildMode) == QLatin1String(Mode);
}

// Each thread writes its own values, so a lost update shows as a missing value.
void WriteMany(const QString &Prefix, int Threads, int PerThread)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([=] {
            for (int i = 0; i < PerThread; ++i) {
                // A new object for each value makes every write go through opening the key again,
                // which gives the writers many chances to overlap. Names look like A_2_7: prefix,
                // thread, index. If the key cannot be opened the value is simply not written, and
                // the caller finds it missing.
                TRegistry reg;
                if (reg.OpenKey(kSettings + QStringLiteral("\\Shared"), true))
                    reg.WriteInteger(QStringLiteral("%1_%2_%3").arg(Prefix).arg(t).arg(i), i);
            }
        });
    for (auto &w : workers)
        w.join();
}

// Half a mebibyte in each write widens the time in which a kill can land in the middle of one.
constexpr int kBlobSize = 512 * 1024;

} // namespace

TEST_F(Registry, TypedValuesRoundTripThroughTheFile)
{
    // The zero byte and the values above 0x7f would expose storage that stops at a terminator or
    // mangles the sign bit.
    const uint8_t bytes[] = {0, 1, 0x7f, 0x80, 0xff};
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, true));
        reg.WriteString(QStringLiteral("Text"), QStringLiteral("Привет, \"мир\"\n\\"));
        reg.WriteString(QStringLiteral("Empty"), QString());
        reg.WriteExpandString(QStringLiteral("Expand"), QStringLiteral("%Temp%\\x"));
        reg.WriteInteger(QStringLiteral("Negative"), -123456);
        reg.WriteInteger(QStringLiteral("Max"), INT32_MAX);
        reg.WriteBool(QStringLiteral("Flag"), true);
        // 0.1 has no exact binary form, so the equality check below passes only if the double
        // comes back bit for bit.
        reg.WriteFloat(QStringLiteral("Float"), 0.1);
        reg.WriteDateTime(QStringLiteral("When"), 46000.75);
        reg.WriteBinaryData(QStringLiteral("Bytes"), bytes, sizeof bytes);
    }
    TRegistry reg(KEY_READ);
    // The path differs in letter case and lacks the leading backslash, yet must reach the same
    // key.
    ASSERT_TRUE(reg.OpenKeyReadOnly(QStringLiteral("software\\qorv software\\QUORVEL")));
    EXPECT_EQ(reg.ReadString(QStringLiteral("text")), QStringLiteral("Привет, \"мир\"\n\\"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Empty")), QString());
    EXPECT_EQ(reg.ReadString(QStringLiteral("Expand")), QStringLiteral("%Temp%\\x"));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Negative")), -123456);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Max")), INT32_MAX);
    EXPECT_TRUE(reg.ReadBool(QStringLiteral("Flag")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Flag")), 1);
    EXPECT_EQ(reg.ReadFloat(QStringLiteral("Float")), 0.1);
    EXPECT_EQ(reg.ReadDateTime(QStringLiteral("When")), 46000.75);
    uint8_t back[16] = {};
    // The buffer holds 16 bytes and the value 5; the result is the number of bytes stored, not the
    // room offered.
    ASSERT_EQ(reg.ReadBinaryData(QStringLiteral("Bytes"), back, sizeof back), int32_t(sizeof bytes));
    EXPECT_EQ(0, memcmp(back, bytes, sizeof bytes));

    // Text sizes count UTF-16 bytes with the terminator: "Text" has 15 characters, so (15 + 1) * 2
    // = 32, and "Expand" has 8, so 18. A flag is stored as a four-byte integer and a float as
    // eight raw bytes. A missing value reports -1, not 0.
    const struct {
        const char *Name;
        TRegDataType Type;
        int32_t Size;
    } types[] = {{"Text", rdString, 2 * 16}, {"Expand", rdExpandString, 2 * 9},
                 {"Flag", rdInteger, 4},     {"Float", rdBinary, 8},
                 {"Bytes", rdBinary, 5},     {"Missing", rdUnknown, -1}};
    for (const auto &t : types) {
        EXPECT_EQ(reg.GetDataType(QLatin1String(t.Name)), t.Type) << t.Name;
        EXPECT_EQ(reg.GetDataSize(QLatin1String(t.Name)), t.Size) << t.Name;
    }
    // Nine values were written above; asking about "Missing" must not create a tenth.
    EXPECT_EQ(reg.GetValueNames().size(), 9);

    // The file is plain JSON with the value types spelled out.
    QFile f(RegistryFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(QJsonDocument::fromJson(text).isObject());
    EXPECT_TRUE(text.contains("\"REG_DWORD\""));
    EXPECT_TRUE(text.contains("\"REG_BINARY\""));
    EXPECT_EQ(QFileInfo(f).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(Registry, WrongTypeOrMissingValueRaisesAsDelphiDoes)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    reg.WriteString(QStringLiteral("Str"), QStringLiteral("12"));
    reg.WriteInteger(QStringLiteral("Int"), 12);
    // Four bytes are a valid binary value but too short for the eight-byte double that
    // ReadDateTime expects.
    const int32_t four = 4;
    reg.WriteBinaryData(QStringLiteral("Four"), &four, sizeof four);

    using Read = std::function<void(TRegistry &)>;
    const struct {
        const char *What;
        Read Call;
        const char *Message;
    } cases[] = {
        {"integer of string", [](TRegistry &r) { r.ReadInteger(QStringLiteral("Str")); },
         "Invalid data type for 'Str'"},
        {"bool of string", [](TRegistry &r) { r.ReadBool(QStringLiteral("Str")); },
         "Invalid data type for 'Str'"},
        {"string of integer", [](TRegistry &r) { r.ReadString(QStringLiteral("Int")); },
         "Invalid data type for 'Int'"},
        {"float of integer", [](TRegistry &r) { r.ReadFloat(QStringLiteral("Int")); },
         "Invalid data type for 'Int'"},
        {"float of 4 bytes", [](TRegistry &r) { r.ReadDateTime(QStringLiteral("Four")); },
         "Invalid data type for 'Four'"},
        {"binary too big for buffer",
         [](TRegistry &r) {
             // A buffer that is too small raises an error instead of receiving a shortened value.
             char one;
             r.ReadBinaryData(QStringLiteral("Four"), &one, 1);
         },
         "Invalid data type for 'Four'"},
        {"missing integer", [](TRegistry &r) { r.ReadInteger(QStringLiteral("Nope")); },
         "Failed to get data for 'Nope'"},
        {"missing float", [](TRegistry &r) { r.ReadFloat(QStringLiteral("Nope")); },
         "Failed to get data for 'Nope'"},
    };
    for (const auto &c : cases) {
        try {
            c.Call(reg);
            // Reached only when the call returned normally. An exception of another type is not
            // caught here and fails the whole test.
            ADD_FAILURE() << c.What << ": no exception";
        } catch (const ERegistryException &e) {
            EXPECT_EQ(e.Message(), QLatin1String(c.Message)) << c.What;
        }
    }
    // Delphi gives an empty text and no bytes for a missing value.
    EXPECT_EQ(reg.ReadString(QStringLiteral("Nope")), QString());
    char buf[4];
    EXPECT_EQ(reg.ReadBinaryData(QStringLiteral("Nope"), buf, sizeof buf), 0);
}

TEST_F(Registry, KeysOpenRelativelyIgnoreCaseAndDeleteWithSubkeys)
{
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kSettings, false));
    // A failed open leaves no current key.
    EXPECT_EQ(reg.CurrentKey(), HKEY(0));
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\QORV Software\\Quorvel"));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Settings\\Deep\\Deeper"), true)); // relative to the open key
    reg.WriteInteger(QStringLiteral("X"), 1);
    // The leading backslash makes the path start at the root, even though a deeper key is open at
    // this point.
    ASSERT_TRUE(reg.OpenKey(kSettings + QStringLiteral("\\Other"), true));
    reg.WriteString(QStringLiteral("Y"), QStringLiteral("y"));

    ASSERT_TRUE(reg.OpenKey(kSettings, false));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("SETTINGS\\deep")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("\\software\\QORV SOFTWARE")));
    EXPECT_TRUE(reg.HasSubKeys());
    // Names are expected in the order of creation: Settings was made first, and sorting would put
    // Other ahead of it.
    EXPECT_EQ(reg.GetKeyNames(), (QStringList{QStringLiteral("Settings"), QStringLiteral("Other")}));
    // Reopening in another letter case does not make a second key.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\SOFTWARE\\qorv software\\quorvel\\settings"), true));
    ASSERT_TRUE(reg.OpenKey(kSettings, false));
    EXPECT_EQ(reg.GetKeyNames().size(), 2);

    // One call removes the key with Deep and Deeper below it; a second call returns false because
    // nothing is left to delete.
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("settings")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Settings")));
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Settings\\Deep\\Deeper")));
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("Settings")));
    // The root itself cannot be deleted.
    EXPECT_FALSE(reg.DeleteKey(QStringLiteral("\\")));
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Other")));

    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Other"), false));
    EXPECT_TRUE(reg.ValueExists(QStringLiteral("y")));
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("Y")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Y")));
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Y")));

    // A key deleted under an open registry object: reads find nothing, writes fail.
    TRegistry other;
    ASSERT_TRUE(other.OpenKey(kSettings, false));
    // reg still has this key open while the second object removes it. The write below must raise
    // an error and not quietly bring the key back.
    ASSERT_TRUE(other.DeleteKey(QStringLiteral("Other")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("Y")));
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("Z"), 1), ERegistryException);
}

TEST_F(Registry, ReadOnlyKeysRefuseWrites)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, true));
        reg.WriteInteger(QStringLiteral("Kept"), 7);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kSettings));
    // Refusal takes two forms: writing raises an exception, while deleting a value returns false.
    // The read afterwards shows that 7 was left untouched.
    EXPECT_THROW(reg.WriteInteger(QStringLiteral("Kept"), 8), ERegistryException);
    EXPECT_FALSE(reg.DeleteValue(QStringLiteral("Kept")));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Kept")), 7);

    TRegistry machine(KEY_READ);
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    // Asking for creation under the machine root gives false, not an exception, while the
    // processor key below can be opened and read.
    EXPECT_FALSE(machine.OpenKey(QStringLiteral("\\Software\\New"), true));
    ASSERT_TRUE(
        machine.OpenKey(QStringLiteral("\\HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0"), false));
    EXPECT_EQ(machine.GetDataType(QStringLiteral("ProcessorNameString")), rdString);
    EXPECT_THROW(machine.WriteString(QStringLiteral("ProcessorNameString"), QStringLiteral("x")),
                 ERegistryException);
    EXPECT_FALSE(machine.DeleteKey(QStringLiteral("\\HARDWARE")));
}

TEST_F(Registry, DamagedFileIsKeptAsideAndTreatedAsEmpty)
{
    // Opening a file for writing does not create its folder, which may not exist yet.
    QDir().mkpath(QFileInfo(RegistryFileName()).absolutePath());
    {
        QFile f(RegistryFileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The JSON breaks off inside an object, as after an interrupted write, and cannot be
        // parsed.
        f.write("{\"keys\": {\"Software\": ");
    }
    TRegistry reg;
    EXPECT_FALSE(reg.KeyExists(kSettings));
    EXPECT_TRUE(QFile::exists(RegistryFileName() + QStringLiteral(".bad")));
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    reg.WriteInteger(QStringLiteral("After"), 1);
    // A second object reads the value back, which shows that a new valid file took the place of
    // the damaged one.
    TRegistry again;
    ASSERT_TRUE(again.OpenKey(kSettings, false));
    EXPECT_EQ(again.ReadInteger(QStringLiteral("After")), 1);
}

TEST_F(Registry, AnotherProcessReadsWhatThisOneWrote)
{
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, true));
        reg.WriteString(QStringLiteral("Lang"), QStringLiteral("Русский"));
        reg.WriteInteger(QStringLiteral("Runs"), 41);
        reg.WriteDateTime(QStringLiteral("Last"), 45123.5);
    }
    QProcess child;
    StartChild(child, QStringLiteral("Read"));
    // The child must have ended before the value is read, since its last act is to raise Runs from
    // 41 to 42.
    ExpectChildPassed(child);
    // The child's answer reaches this process through the changed file.
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, false));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("Runs")), 42);
}

TEST(RegistryChild, Read)
{
    if (!IsChild("Read"))
        GTEST_SKIP() << "runs as a child process";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, false));
    EXPECT_EQ(reg.ReadString(QStringLiteral("Lang")), QStringLiteral("Русский"));
    EXPECT_EQ(reg.ReadDateTime(QStringLiteral("Last")), 45123.5);
    reg.WriteInteger(QStringLiteral("Runs"), reg.ReadInteger(QStringLiteral("Runs")) + 1);
}

TEST_F(Registry, ThreadsOfTwoProcessesLoseNoWrite)
{
    const int threads = 4, perThread = 15;
    QProcess child;
    // The child is started before this process begins its own writes, so the two sets can overlap.
    // WriteMany joins its threads, and the wait for the child comes before counting.
    StartChild(child, QStringLiteral("Threads"));
    WriteMany(QStringLiteral("A"), threads, perThread);
    ExpectChildPassed(child);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings + QStringLiteral("\\Shared"), false));
    // Two processes with 4 threads of 15 values each give 120 names. A writer that saved an
    // outdated copy of the file would drop some of them.
    EXPECT_EQ(reg.GetValueNames().size(), 2 * threads * perThread);
    for (const char *prefix : {"A", "B"})
        for (int t = 0; t < threads; ++t)
            for (int i = 0; i < perThread; ++i)
                ASSERT_TRUE(
                    reg.ValueExists(QStringLiteral("%1_%2_%3").arg(QLatin1String(prefix)).arg(t).arg(i)));
}

TEST(RegistryChild, Threads)
{
    if (!IsChild("Threads"))
        GTEST_SKIP() << "runs as a child process";
    // The counts must match those in the parent test, which looks for each name, and the prefix
    // keeps these names apart from the parent's.
    WriteMany(QStringLiteral("B"), 4, 15);
}

TEST_F(Registry, KilledWriterLeavesThePreviousFileReadable)
{
    for (int round = 0; round < 3; ++round) {
        QProcess child;
        StartChild(child, QStringLiteral("Churn"));
        // Let it write a few generations, then kill it at some point of a write.
        QByteArray blob(kBlobSize, 0);
        int32_t generation = 0;
        for (int wait = 0; wait < 1000 && generation < 3 + round; ++wait) {
            QThread::msleep(10);
            TRegistry reg;
            // Blob is written before Gen, so Gen can still be missing here. ReadString then gives
            // an empty text, toInt() makes it 0, and polling goes on.
            if (reg.OpenKeyReadOnly(kSettings) && reg.ValueExists(QStringLiteral("Blob")))
                generation = reg.ReadString(QStringLiteral("Gen")).toInt();
        }
        ASSERT_GE(generation, 3 + round) << child.readAll().constData();
        // Pauses of 0, 7 and 14 ms move the kill to a different point of the child's writing in
        // each round.
        QThread::msleep(7 * round);
        // On Unix this is SIGKILL, so the child gets no chance to finish its write, release its
        // lock or remove a temporary file.
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));

        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kSettings, false));
        ASSERT_EQ(reg.ReadBinaryData(QStringLiteral("Blob"), blob.data(), kBlobSize), kBlobSize);
        // One write holds one generation: every byte of the blob agrees.
        EXPECT_EQ(blob.count(blob.at(0)), kBlobSize);
        // A ".bad" copy would mean that some reader had found the file damaged.
        EXPECT_FALSE(QFile::exists(RegistryFileName() + QStringLiteral(".bad")));
        // The dead writer's lock does not block the next write.
        reg.WriteInteger(QStringLiteral("AfterKill"), round);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("AfterKill")), round);
    }
    // By now a later write has followed each kill, and no temporary file of a killed writer may
    // remain.
    const QStringList leftovers = QDir(QFileInfo(RegistryFileName()).absolutePath())
                                      .entryList({QStringLiteral("registry.json.tmp*")}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(QLatin1Char(' ')).toStdString();
}

// A lock left behind that names a process still running, as when a dead writer's process number
// went to another process of this program, holds up no write.
TEST_F(Registry, ALeftoverLockNamingALiveProcessDoesNotBlockAWrite)
{
    QDir().mkpath(QFileInfo(RegistryFileName()).absolutePath());
    {
        QFile lock(RegistryFileName() + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The lines hold process id, application name and host name, in the order QLockFile uses.
        // They name this very process, so a check whether the owner is still running would say
        // yes; the write must get through all the same.
        const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                 QCoreApplication::applicationName().toUtf8() + '\n' +
                                 QSysInfo::machineHostName().toUtf8() + '\n';
        lock.write(owner);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    reg.WriteInteger(QStringLiteral("PastTheLeftover"), 7);
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("PastTheLeftover")), 7);
}

TEST(RegistryChild, Churn)
{
    if (!IsChild("Churn"))
        GTEST_SKIP() << "runs as a child process";
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kSettings, true));
    QByteArray blob(kBlobSize, 0);
    // The loop is there to be killed, not to finish. Blob and Gen are two separate writes, so a
    // kill between them leaves the blob one generation ahead; the parent therefore checks only
    // that the blob agrees with itself. The fill byte wraps, so generation 257 looks like
    // generation 1.
    for (int gen = 1; gen < 100000; ++gen) {
        blob.fill(char(gen));
        reg.WriteBinaryData(QStringLiteral("Blob"), blob.constData(), kBlobSize);
        reg.WriteString(QStringLiteral("Gen"), QString::number(gen));
    }
}
