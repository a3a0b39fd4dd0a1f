/*
 * Runs two command-line programs in turn to make spoken audio and hands it back as bytes in
 * memory. say() calls run() once per program and passes the sound between them through files in a
 * temporary folder. silence() returns bytes in the same layout, so pauses can be joined to speech,
 * and samples() turns either into floats. The functions share no state and say() blocks its caller
 * while the programs run. Nothing in say() calls available(), so a missing program shows up there
 * only as an empty result.
 */
#pragma once

// Speech made at test time: flite says a text in one of its voices, sox turns it into 16 kHz
// mono 16-bit PCM. flite says the product word right when it is spelt "mivvra".

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace FliteSpeech {

inline bool available()
{
    return !QStandardPaths::findExecutable(QStringLiteral("flite")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty();
}

// Arguments go to the program as a list without a shell, so spaces and apostrophes in a spoken
// text need no quoting. A program that cannot start, runs past 60 seconds, crashes or exits with a
// nonzero code gives false.
inline bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The exit code means something only after a normal exit, so the exit status is tested before
    // it.
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// PCM of `text` said by `voice` ("slt", "rms", "awb", "kal"); empty when it failed.
inline QByteArray say(const QString &text, const QString &voice = QStringLiteral("slt"),
                      double stretch = 1.0)
{
    // The folder and both files are deleted when say() returns, on the failure paths too, so the
    // audio has to be read into memory first.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("said.wav"));
    const QString raw = dir.filePath(QStringLiteral("said.raw"));
    if (!run(QStringLiteral("flite"), {QStringLiteral("-voice"), voice, QStringLiteral("--setf"),
                                       QStringLiteral("duration_stretch=%1").arg(stretch),
                                       QStringLiteral("-t"), text, QStringLiteral("-o"), wav}))
        return {};
    // Raw output has no header, so rate, channels, width and encoding are all spelt out here and
    // must match silence() and samples(). The closing gain effect brings the peak to -3 dB.
    if (!run(QStringLiteral("sox"),
             {wav, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
              QStringLiteral("1"), QStringLiteral("-b"), QStringLiteral("16"), QStringLiteral("-e"),
              QStringLiteral("signed-integer"), QStringLiteral("-t"), QStringLiteral("raw"), raw,
              QStringLiteral("gain"), QStringLiteral("-n"), QStringLiteral("-3")}))
        return {};
    QFile file(raw);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QByteArray silence(double seconds)
{
    // Truncating to whole samples before doubling keeps the byte count even: 0.5 s is 8000
    // samples, 16000 bytes.
    return QByteArray(qsizetype(seconds * 16000) * 2, '\0');
}

// Scales to the range from -1.0 up to just under 1.0: -32768 becomes -1.0 and 16384 becomes 0.5.
// An odd last byte is dropped.
inline std::vector<float> samples(const QByteArray &pcm)
{
    std::vector<float> out(size_t(pcm.size() / 2));
    const auto *data = reinterpret_cast<const qint16 *>(pcm.constData());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(data[i]) / 32768.0f;
    return out;
}

// Twenty sentences of a meeting without the wake phrase, near misses among them.
inline QStringList meetingSentences()
{
    return {QStringLiteral("Good morning everyone, let's get started with the weekly meeting."),
            QStringLiteral("Hey Mira, can you share your screen with the roadmap?"),
            QStringLiteral("Hey Vera, did the design review happen on Tuesday?"),
            QStringLiteral("We need to stop spending so much on paid ads this quarter."),
            QStringLiteral("Can we cancel the Thursday sync and move it to Friday?"),
            QStringLiteral("Never mind the slides, I will send them after the call."),
            QStringLiteral("Mister Ivan will present the hiring plan next week."),
            QStringLiteral("The budget for the launch is still ten thousand short."),
            QStringLiteral("Marketing wants a second campaign in the spring."),
            QStringLiteral("Let us revisit the roadmap before we commit to dates."),
            QStringLiteral("Finance asked for the numbers split by region."),
            QStringLiteral("The onboarding flow still loses a third of new users."),
            QStringLiteral("I can take the follow up with the customer success team."),
            QStringLiteral("Who owns the launch checklist at the moment?"),
            QStringLiteral("The release candidate goes out on Monday morning."),
            QStringLiteral("We saw fewer support tickets after the last update."),
            QStringLiteral("Please add the action items to the shared notes."),
            QStringLiteral("The contract renewal is due at the end of the month."),
            QStringLiteral("Our next meeting is on Wednesday at ten."),
            QStringLiteral("Thanks everyone, that is all for today.")};
}

} // namespace FliteSpeech
