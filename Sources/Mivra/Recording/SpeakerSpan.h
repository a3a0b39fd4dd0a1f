#pragma once

// Who spoke from when to when, in seconds of recorded audio; sent to the service as
// {"name", "start", "end"}.

#include <QJsonObject>
#include <QString>

struct SpeakerSpan {
    QString name;
    double start = 0;
    double end = 0;

    bool operator==(const SpeakerSpan &other) const = default;
    QJsonObject toJson() const
    {
        return {{QStringLiteral("name"), name},
                {QStringLiteral("start"), start},
                {QStringLiteral("end"), end}};
    }
};
