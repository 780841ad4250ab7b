#pragma once
// What the whole-program benches share: media made with the ffmpeg program and Qt, a child process
// timed from outside (wall, processor time, peak resident memory), medians, a layer document with a
// text on one 1920 x 1080 page, and a wait that serves the main thread's queue.
#include "platform/vcl/Thread.h"
#include "src/graphics/VyqCollection.h"
#include "src/graphics/VyqFill.h"
#include "src/graphics/VyqFormat.h"
#include "src/graphics/VyqLayerPolygon.h"
#include "src/graphics/VyqPage.h"
#include "src/graphics/VyqRegistry.h"
#include "src/graphics/VyqText.h"
#include "src/graphics/VyqView.h"
#include "src/project/TemplateText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace bench
{

struct TChildRun {
    double Wall = -1; // seconds
    double Cpu = 0;   // user and system seconds
    double PeakMiB = 0;
    int Status = -1;
};

// Runs Args (the program first), its standard output into OutFile and its errors into ErrFile
// (thrown away when empty).
inline TChildRun RunChild(const QStringList &Args, const QString &OutFile, const QString &ErrFile = QString())
{
    TChildRun run;
    std::vector<QByteArray> store;
    for (const QString &a : Args)
        store.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &s : store)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray out = OutFile.toLocal8Bit();
    const QByteArray err = ErrFile.isEmpty() ? QByteArray("/dev/null") : ErrFile.toLocal8Bit();
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.Cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.PeakMiB = double(usage.ru_maxrss) / 1024.0;
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The ffmpeg program, quiet and overwriting; true when it ended well within TimeoutMs.
inline bool Ffmpeg(const QStringList &Args, int TimeoutMs = 600000)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                                                  QStringLiteral("error"), QStringLiteral("-y")} +
                                          Args);
    return p.waitForFinished(TimeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A clip of Seconds at 1920 x 1080, 25 frames a second: the lavfi Source with a tone of Tone Hz,
// encoded with Codec (by default H.264 at veryfast with AAC). The encoders run on a fixed number of
// threads: by default they take one per core they may use, and x264's and the MPEG-2 encoder's bits
// change with that, so a bench run under taskset would decode other pictures than one without.
inline bool MakeClip(const QString &File, int Seconds, int Tone,
                     const QString &Source = QStringLiteral("testsrc2"), QStringList Codec = QStringList())
{
    if (Codec.isEmpty())
        Codec = QStringList{QStringLiteral("-c:v"),     QStringLiteral("libx264"),  QStringLiteral("-preset"),
                            QStringLiteral("veryfast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                            QStringLiteral("-c:a"),     QStringLiteral("aac")};
    return Ffmpeg(QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("%1=s=1920x1080:r=25:d=%2").arg(Source).arg(Seconds),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=f=%1:d=%2").arg(Tone).arg(Seconds),
                              QStringLiteral("-threads"), QStringLiteral("4")} +
                  Codec + QStringList{QStringLiteral("-shortest"), File});
}

// A photo as a camera takes it: a gradient with Squares coloured squares of Square, wholly inside the
// picture when Inside, as a JPEG or a PNG.
inline bool MakePhoto(const QString &File, QSize Size, const QColor &From, const QColor &To, int Squares,
                      QSize Square, bool Inside)
{
    QImage photo(Size, QImage::Format_RGB32);
    QPainter paint(&photo);
    QLinearGradient fill(0, 0, Size.width(), Size.height());
    fill.setColorAt(0, From);
    fill.setColorAt(1, To);
    paint.fillRect(photo.rect(), fill);
    const int wrapX = std::max(1, Inside ? Size.width() - Square.width() : Size.width());
    const int wrapY = std::max(1, Inside ? Size.height() - Square.height() : Size.height());
    for (int i = 0; i < Squares; ++i)
        paint.fillRect((i * 397) % wrapX, (i * 211) % wrapY, Square.width(), Square.height(),
                       QColor::fromHsv((i * 37) % 360, 200, 220));
    paint.end();
    return photo.save(File, File.endsWith(QStringLiteral(".png")) ? "PNG" : "JPEG", 90);
}

inline double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values.empty() ? 0 : Values[Values.size() / 2];
}

// A project's layer document: one 1920 x 1080 page with a white text low on it; More adds to the page.
inline QString TextLayerDocument(int64_t TextID, const QString &Text,
                                 const std::function<void(TVyqPage &)> &More = nullptr)
{
    RegisterVyqLibraryClasses();
    TVyqPtr<TVyqView> view(VyqCreate<TVyqView>(nullptr));
    view->Format()->SetSize({1920.0f, 1080.0f});
    view->Empty();
    auto *page = dynamic_cast<TVyqPage *>(view->Pages()->Items(0));
    auto *text = VyqCreate<TVyqLayerText>(page->Layers());
    text->SetID(TextID);
    text->Text()->SetFont(QStringLiteral("DejaVu Sans"));
    text->Text()->SetText(Text);
    text->Fill()->SetMode(fm_Solid);
    text->Fill()->SetSolid(0xFFFFFFFFu);
    text->SetLocation(TFloatRect{160.0f, 820.0f, 1760.0f, 1000.0f});
    if (More)
        More(*page);
    QString out;
    view->SaveToString(out);
    return EscapeTemplateText(out);
}

// Serves the main thread's calls and events until Done, or false after TimeoutMs.
template <typename F> bool RunUntil(F Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs)
            return false;
        CheckSynchronize(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

} // namespace bench
