// The disc recorder program: started by the editor with the name of its socket, it lists the
// drives, checks the disc, builds disc images and burns them through xorriso.
#include "tools/dvd-recorder/Recorder.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() < 2) {
        std::fprintf(stderr, "Usage: DVDRecorder <socket name>\n");
        return 2;
    }
    TRecorder Recorder;
    if (!Recorder.Connect(Args[1]))
        return 1;
    return App.exec();
}
