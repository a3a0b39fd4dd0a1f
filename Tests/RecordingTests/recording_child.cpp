// A helper process the tests kill with SIGKILL in the middle of its work:
//   wav PATH   writes a recording file, one 0.5 s block every 20 ms, until killed;
//   mute       turns the system microphone mute on, prints "muted" and waits to be killed;
//   screen-video  prints "available", or why a screen video cannot be recorded here, and ends.

#include "Platform/Media/ScreenRecorder.h"
#include "Recording/SystemMicMute.h"
#include "Recording/WavWriter.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("wav")) {
        auto writer = WavWriter::create(args.at(2));
        if (!writer)
            return 2;
        QTimer timer;
        int tick = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            std::vector<int16_t> block(8000);
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = int16_t((tick * 8000 + int(i)) % 2000 - 1000);
            ++tick;
            writer->appendAsync(std::move(block));
        });
        timer.start(20);
        return app.exec();
    }
    if (args.size() >= 2 && args.at(1) == QLatin1String("mute")) {
        SystemMicMute::mute();
        std::printf("%s\n", SystemMicMute::isActive() ? "muted" : "nothing");
        std::fflush(stdout);
        return app.exec();
    }
    if (args.size() >= 2 && args.at(1) == QLatin1String("screen-video")) {
        QString why;
        const bool available = ScreenRecorder::isAvailable(&why);
        std::printf("%s\n", available ? "available" : qPrintable(why));
        return 0;
    }
    return 1;
}
