#pragma once

// A meeting's notes ("personal" scope, or none / "shared" for the meeting's shared notes): the
// document, its patches, the patch log and the live change feed. Reached as `client.notes()` of the
// APIClient that sends them.

#include "API/APIClient.h"
#include "API/Models/Notes.h"

#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class NotesStream;

class NotesApi {
public:
    explicit NotesApi(APIClient &client) : m_client(client) {}
    Q_DISABLE_COPY_MOVE(NotesApi)

    QCoro::Task<NotesSnapshot> getNotes(QString teamId, QString reviewUriId,
                                        std::optional<QString> scope = {});
    QCoro::Task<NotesSnapshot> patchNotes(QString teamId, QString reviewUriId,
                                          QList<NotePatch> patches,
                                          std::optional<QString> scope = {});
    QCoro::Task<NotePatchesPage> notePatches(QString teamId, QString reviewUriId, QString after,
                                             std::optional<QString> scope = {});

    // Opens the event stream that announces each stored patch of a meeting's notes. The token
    // goes in the query item "token" as well as in "Authorization". Resumes once the answer's
    // head arrived; the caller reads the returned stream until it ends.
    QCoro::Task<std::unique_ptr<NotesStream>> notesStream(QString teamId, QString reviewUriId,
                                                          QString after,
                                                          std::optional<QString> scope = {});

private:
    using Path = APIClient::Path;
    using Request = APIClient::Request;
    using Query = APIClient::Query;

    APIClient &m_client;
};
