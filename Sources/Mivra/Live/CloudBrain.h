#pragma once

// The assistant's brain that lets the service judge the meeting: one tick request per step,
// carrying the session's context and the service's transcript cursor; the answer (cards, covered
// prep lines, promises, the transcript it judged, a new cursor) goes through the same final rules
// as the on-device brain's. The cursor, the catching-up flag and the judged segments are kept
// for the tick cycle; a failed request changes none of them.

#include "API/APIClient.h"
#include "MivraAssistantEngine/AssistantBrain.h"

#include <QPointer>
#include <optional>

class CloudBrain : public AssistantBrain {
public:
    CloudBrain(APIClient *api, QString teamId, QString reviewUriId,
               std::optional<QString> userName);

    QCoro::Task<AssistantTickOutput> tick(AssistantTickInput input) override;

    const std::optional<QString> &transcriptCursor() const { return m_cursor; }
    // Where an earlier session of the meeting left the service (read back from its notes).
    void setTranscriptCursor(const QString &cursor) { m_cursor = cursor; }
    bool catchingUp() const { return m_catchingUp; }
    const QList<AssistantSourceSegment> &lastSegments() const { return m_lastSegments; }

    // The output of one answer for one input (the final rules applied), and what it says about
    // the transcript; kept apart from the request so it can be checked alone.
    static AssistantTickOutput outputOf(const AssistantTickResponse &response,
                                        const AssistantTickInput &input,
                                        const std::optional<QString> &userName);

private:
    QPointer<APIClient> m_api;
    QString m_teamId;
    QString m_reviewUriId;
    std::optional<QString> m_userName;
    std::optional<QString> m_cursor;
    bool m_catchingUp = false;
    QList<AssistantSourceSegment> m_lastSegments;
};
