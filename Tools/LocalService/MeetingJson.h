#pragma once

// How a stored meeting is shown by the service: as a row of the meeting list, in full on its own
// page, and the documents (transcript, summary, recording) it owns.

#include "Server.h"

#include <QJsonObject>

namespace LocalService {

QJsonObject reviewListJson(Server &server, const QJsonObject &review);
QJsonObject reviewDetailJson(Server &server, const QJsonObject &review, const QString &viewerId);

// The ids under which a meeting's documents are downloaded.
QString uploadIdOf(const QJsonObject &review);
QString transcriptFileIdOf(const QJsonObject &review);
QString summaryFileIdOf(const QJsonObject &review);
QString recordingFileIdOf(const QJsonObject &review);
// One of a meeting's JSON documents of `type` ("transcript", "summary") as the meeting's files
// list it: "<type>.json", with the metadata of the run that made it.
QJsonObject documentFileJson(const QJsonObject &review, const QJsonValue &id, const QString &type,
                             const QJsonValue &createdAt, const QJsonObject &metadata);

// The transcript's overlay (speakers, segment reassignments, parts, blocks) as the client sees it.
QJsonObject overlayOf(Server &server, const QJsonObject &review);
// The speaker statistics of a meeting (talk time, words), as the statistics route answers.
QJsonArray statsOf(Server &server, const QJsonObject &review);
// The meeting's transcript file as downloaded: its segments in file order with the overlay's edits
// and speaker names applied. A segment split by edits comes as one segment with its parts' text,
// and a segment cleared by an edit is left out, so the client, which applies the overlay to the
// file again, shows the same transcript as from the file as recorded.
QJsonObject editedTranscriptJson(Server &server, const QJsonObject &review);

} // namespace LocalService
