/*
 * Takes in recordings as numbered chunks and hands finished ones to the meeting pipeline. An
 * upload record lists its files with their chunk counts and flags, while the bytes lie in separate
 * blobs named by blobKey. A client opens an upload with init, sends each file's chunks in order
 * from 0, finalizes, and calls complete-recording, which corrects the WAV header and starts the
 * pipeline if the meeting is known. Handlers work on copies of the record, so a change counts only
 * once it is written back with storeFile or put.
 */
#include "Pipeline.h"
#include "RouteHelpers.h"

#include <QJsonArray>
#include <QtEndian>

namespace LocalService {

namespace {

const QString kUploads = QStringLiteral("uploads");

// One blob per chunk, named by the upload's uriId rather than its "id": upload u1, file f1 and
// index 0 give "upload/u1/f1/0". Writing and sealing must build the same key, or the header would
// be looked for in the wrong place.
QString blobKey(const QString &uploadUriId, const QString &fileId, int index)
{
    return QStringLiteral("upload/%1/%2/%3").arg(uploadUriId, fileId).arg(index);
}

// The upload in the path, for a member of the path's workspace, if it exists in that workspace and
// was not deleted; answers (401/403/404) and returns none else.
std::optional<QJsonObject> requireUpload(Server &server, const Request &request, Reply &reply)
{
    // Membership is checked before the lookup, so someone outside the workspace gets the same
    // answer whether or not the upload exists.
    if (!requireMember(server, request, reply, request.param(QStringLiteral("teamId"))))
        return std::nullopt;
    const std::optional<QJsonObject> upload = find(server, kUploads, QStringLiteral("uriId"),
                                                   request.param(QStringLiteral("uploadUriId")));
    // A missing upload, one of another workspace and a deleted one share a single 404. Deleting
    // only sets a flag and keeps the record, so this test is what makes a deleted upload disappear
    // for the routes here.
    if (!upload ||
        upload->value(QStringLiteral("teamId")).toString() !=
            request.param(QStringLiteral("teamId")) ||
        upload->value(QStringLiteral("deleted")).toBool()) {
        reply.error(404, QStringLiteral("upload_not_found"), QStringLiteral("Upload not found"));
        return std::nullopt;
    }
    return upload;
}

// The path's upload and its file in it.
struct UploadFile {
    // Both objects are copies. A change to `file` does not show in `upload` until storeFile puts
    // it back at index `at`, which holds only as long as the files array is not reordered in
    // between.
    QJsonObject upload;
    qsizetype at = -1; // the file's index in the upload's files
    QJsonObject file;
};

// The path's file of the path's upload; answers (401/403/404) and returns none when either is
// missing.
std::optional<UploadFile> requireUploadFile(Server &server, const Request &request, Reply &reply)
{
    std::optional<QJsonObject> upload = requireUpload(server, request, reply);
    if (!upload)
        return std::nullopt;
    const QJsonArray files = upload->value(QStringLiteral("files")).toArray();
    const qsizetype at =
        indexOf(files, QStringLiteral("id"), request.param(QStringLiteral("fileId")));
    if (at < 0) {
        reply.error(404, QStringLiteral("file_not_found"), QStringLiteral("File not found"));
        return std::nullopt;
    }
    // `files` is an array of its own, so it can still be read after the upload has been moved out.
    return UploadFile{std::move(*upload), at, files.at(at).toObject()};
}

// Writes back the upload with its file replaced by `found.file`.
void storeFile(Server &server, UploadFile found)
{
    // The whole record is written back, including the fields read earlier. `found` is taken by
    // value because it is modified on the way; callers move theirs in and must not use it
    // afterwards.
    QJsonArray files = found.upload.value(QStringLiteral("files")).toArray();
    files.replace(found.at, found.file);
    found.upload.insert(QStringLiteral("files"), files);
    put(server, kUploads, found.upload);
}

// Sets a flag ("finalized", "deleted") on the path's upload and answers success.
void flagUpload(Server &server, const Request &request, Reply &reply, const QString &flag)
{
    std::optional<QJsonObject> upload = requireUpload(server, request, reply);
    if (!upload)
        return;
    // Setting a flag twice is harmless for "finalized". After "deleted", requireUpload no longer
    // finds the upload, so a second delete answers 404.
    upload->insert(flag, true);
    put(server, kUploads, *upload);
    success(reply);
}

// A recording is uploaded as it grows, so its first chunk carries the header the client wrote
// before it knew the length: both sizes open-ended (0xFFFFFFFF). When the recording completes the
// stored file states its true sizes, as any finished WAV file does; anything else is left as sent.
void sealRecording(Server &server, const QString &uploadUriId, const QString &fileId, int chunks)
{
    // Without chunks there is no chunk 0 to hold a header.
    if (chunks <= 0)
        return;
    // The sum is 64-bit so that a recording beyond 2 GB does not overflow before the limit below
    // is tested.
    qint64 total = 0;
    for (int i = 0; i < chunks; ++i)
        total += server.blob(blobKey(uploadUriId, fileId, i)).size();
    QByteArray head = server.blob(blobKey(uploadUriId, fileId, 0));
    constexpr qsizetype headerSize = 44;
    // Only the plain layout is handled: a 44-byte header entirely within chunk 0, with "data" at
    // offset 36. A file with extra sections before its samples would need other offsets, so it is
    // left alone, as is one whose size does not fit the 32-bit fields.
    if (head.size() < headerSize || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE" ||
        head.mid(12, 4) != "fmt " || head.mid(36, 4) != "data" || total - 8 > 0xFFFFFFFFLL)
        return;
    // The RIFF size leaves out its own 8 leading bytes, and the data size leaves out the whole
    // header. With 32000 bytes of samples the total is 32044, giving 32036 and 32000.
    const quint32 riff = quint32(total - 8);
    const quint32 data = quint32(total - headerSize);
    // If both sizes are already right, nothing is written, so completing a recording again does
    // not store the chunk anew.
    if (qFromLittleEndian<quint32>(head.constData() + 4) == riff &&
        qFromLittleEndian<quint32>(head.constData() + 40) == data)
        return;
    // WAV sizes are little-endian whatever the host's byte order. They are overwritten in place,
    // so the chunk keeps its length and a file size noted earlier remains true.
    qToLittleEndian(riff, head.data() + 4);
    qToLittleEndian(data, head.data() + 40);
    server.putBlob(blobKey(uploadUriId, fileId, 0), head);
}

} // namespace

// Uploads of recorded calls: open, numbered chunks ("x-tavrel-index"), finalize the file and the
// upload, complete the recording, delete.
void registerUploadRoutes(Server &server)
{
    Server *s = &server;

    server.route(
        "POST", QStringLiteral("/team/:teamId/uploads/init"),
        [s](const Request &request, Reply &reply) {
            const QString teamId = request.param(QStringLiteral("teamId"));
            if (!requireMember(*s, request, reply, teamId))
                return;
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            const QJsonArray declared = body.value(QStringLiteral("files")).toArray();
            // The upload needs a string reviewId and at least one file, as files cannot be added
            // later through these routes.
            if (!body.value(QStringLiteral("reviewId")).isString() || declared.isEmpty()) {
                reply.error(400, QStringLiteral("invalid_request"),
                            QStringLiteral("reviewId and files are required"));
                return;
            }
            // A meeting the service holds must still be there to take the recording; ids it has
            // never seen are accepted, so uploads can be opened on their own.
            if (const std::optional<QJsonObject> review =
                    find(*s, QStringLiteral("reviews"), QStringLiteral("id"),
                         body.value(QStringLiteral("reviewId")).toString())) {
                const QString status = review->value(QStringLiteral("status")).toString();
                // Ownership is tested before the status, so another workspace learns only that the
                // meeting was not found, not that it was deleted or merged.
                if (review->value(QStringLiteral("teamId")).toString() != teamId) {
                    reply.error(404, QStringLiteral("review_not_found"),
                                QStringLiteral("Meeting not found"));
                    return;
                }
                if (status == QLatin1String("deleted") || status == QLatin1String("merged")) {
                    reply.error(410, QStringLiteral("review_gone"),
                                QStringLiteral("The meeting no longer exists"));
                    return;
                }
            }
            // Two lists grow side by side in the declared order: the full records to store, and
            // the ids and names the client needs to address its chunks.
            QJsonArray files;
            QJsonArray answerFiles;
            for (const QJsonValue &value : declared) {
                const QJsonObject decl = value.toObject();
                const QString id = newId(QStringLiteral("file"));
                // "chunks" is both the number received and the next index expected, so 0 makes the
                // first chunk index 0. "size" is added when the file is finalized.
                files.append(QJsonObject{
                    {QStringLiteral("id"), id},
                    {QStringLiteral("name"), decl.value(QStringLiteral("name"))},
                    {QStringLiteral("mimeType"), decl.value(QStringLiteral("mimeType"))},
                    {QStringLiteral("chunks"), 0},
                    {QStringLiteral("finalized"), false}});
                answerFiles.append(
                    QJsonObject{{QStringLiteral("id"), id},
                                {QStringLiteral("name"), decl.value(QStringLiteral("name"))}});
            }
            // The upload gets two ids. The routes below find it by uriId, which is also part of
            // its blob keys.
            const QString id = newId(QStringLiteral("upl"));
            const QString uriId = newId(QStringLiteral("u"));
            put(*s, kUploads,
                QJsonObject{{QStringLiteral("id"), id},
                            {QStringLiteral("uriId"), uriId},
                            {QStringLiteral("teamId"), teamId},
                            {QStringLiteral("reviewId"), body.value(QStringLiteral("reviewId"))},
                            {QStringLiteral("title"), body.value(QStringLiteral("title"))},
                            {QStringLiteral("files"), files},
                            {QStringLiteral("finalized"), false},
                            {QStringLiteral("createdAt"), nowIso()}});
            reply.envelope(QJsonObject{{QStringLiteral("id"), id},
                                       {QStringLiteral("uriId"), uriId},
                                       {QStringLiteral("files"), answerFiles}});
        });

    server.route(
        "POST", QStringLiteral("/team/:teamId/uploads/:uploadUriId/file/:fileId"),
        [s](const Request &request, Reply &reply) {
            std::optional<UploadFile> found = requireUploadFile(*s, request, reply);
            if (!found)
                return;
            // A reference into `found`, so the inserts below are already part of what storeFile
            // receives. It must not be used after the move.
            QJsonObject &file = found->file;
            bool ok = false;
            const QByteArray header = request.header("x-tavrel-index");
            const int index = header.toInt(&ok);
            // toInt would also take "+3" or "007"; these are refused so that an index has one
            // spelling. A single "0" passes because the leading-zero test applies to longer values
            // only.
            if (!ok || index < 0 || header.startsWith('+') ||
                (header.size() > 1 && header.startsWith('0'))) {
                reply.error(400, QStringLiteral("invalid_chunk_index"),
                            QStringLiteral("x-tavrel-index must be a decimal index"));
                return;
            }
            if (file.value(QStringLiteral("finalized")).toBool()) {
                reply.error(409, QStringLiteral("file_finalized"),
                            QStringLiteral("The file is already finalized"));
                return;
            }
            const int next = file.value(QStringLiteral("chunks")).toInt();
            // A retry of the last chunk replaces it; anything else must come in order.
            if (index != next && index != next - 1) {
                reply.error(409, QStringLiteral("chunk_out_of_order"),
                            QStringLiteral("Expected chunk %1, got %2").arg(next).arg(index));
                return;
            }
            const QString key = blobKey(found->upload.value(QStringLiteral("uriId")).toString(),
                                        file.value(QStringLiteral("id")).toString(), index);
            // The bytes are stored before the count is raised. If the request breaks off in
            // between, the count still asks for this index and the client can send it again.
            s->putBlob(key, request.body); // on disk too when there is a state file
            // A retry must not raise the count: with 3 stored, resending index 2 gives max(3, 3) =
            // 3, while a new index 3 gives 4.
            file.insert(QStringLiteral("chunks"), std::max(next, index + 1));
            storeFile(*s, std::move(*found));
            success(reply);
        });

    server.route(
        "POST", QStringLiteral("/team/:teamId/uploads/:uploadUriId/file/:fileId/finalize"),
        [s](const Request &request, Reply &reply) {
            std::optional<UploadFile> found = requireUploadFile(*s, request, reply);
            if (!found)
                return;
            QJsonObject &file = found->file;
            // From here on the chunk route answers 409 for this file, so the size taken below
            // cannot become outdated by a late chunk. Finalizing again just measures it once more.
            file.insert(QStringLiteral("finalized"), true);
            file.insert(
                QStringLiteral("size"),
                double(uploadedFile(*s, found->upload.value(QStringLiteral("uriId")).toString(),
                                    file.value(QStringLiteral("id")).toString())
                           .size()));
            storeFile(*s, std::move(*found));
            success(reply);
        });

    server.route("POST", QStringLiteral("/team/:teamId/uploads/:uploadUriId/finalize"),
                 [s](const Request &request, Reply &reply) {
                     flagUpload(*s, request, reply, QStringLiteral("finalized"));
                 });

    server.route("POST", QStringLiteral("/team/:teamId/uploads/:uploadUriId/delete"),
                 [s](const Request &request, Reply &reply) {
                     flagUpload(*s, request, reply, QStringLiteral("deleted"));
                 });

    server.route(
        "POST",
        QStringLiteral("/team/:teamId/uploads/:uploadUriId/file/:fileId/complete-recording"),
        [s](const Request &request, Reply &reply) {
            std::optional<QJsonObject> upload = requireUpload(*s, request, reply);
            if (!upload)
                return;
            QJsonObject body;
            if (!requireObjectBody(request, reply, body))
                return;
            // Checked before anything is sealed or stored, so a rejected request leaves the upload
            // unchanged.
            if (!body.value(QStringLiteral("speakers")).isArray() ||
                !body.value(QStringLiteral("startedAt")).isString()) {
                reply.error(400, QStringLiteral("invalid_request"),
                            QStringLiteral("speakers and startedAt are required"));
                return;
            }
            const QString fileId = request.param(QStringLiteral("fileId"));
            const QJsonArray files = upload->value(QStringLiteral("files")).toArray();
            // Sealing comes before the pipeline is started further down, so that the pipeline
            // finds a header with true sizes.
            if (const qsizetype at = indexOf(files, QStringLiteral("id"), fileId); at >= 0)
                sealRecording(*s, upload->value(QStringLiteral("uriId")).toString(), fileId,
                              files.at(at).toObject().value(QStringLiteral("chunks")).toInt());
            upload->insert(QStringLiteral("completed"), true);
            upload->insert(QStringLiteral("speakers"), body.value(QStringLiteral("speakers")));
            upload->insert(QStringLiteral("startedAt"), body.value(QStringLiteral("startedAt")));
            // The completed state is saved before the pipeline is called, so the record already
            // carries its speakers and start time by then.
            put(*s, kUploads, *upload);
            // The meeting moves on to transcription, analysis and its notes (see Pipeline).
            const std::optional<QJsonObject> review =
                find(*s, QStringLiteral("reviews"), QStringLiteral("id"),
                     upload->value(QStringLiteral("reviewId")).toString());
            QJsonObject answer;
            // An upload may have been opened with a reviewId the service does not know. It is
            // still marked as completed, but no pipeline runs and the answer is an empty object
            // without "meetingId".
            if (review) {
                const QString uriId = review->value(QStringLiteral("uriId")).toString();
                s->pipeline().complete(uriId, upload->value(QStringLiteral("uriId")).toString(),
                                       request.param(QStringLiteral("fileId")),
                                       body.value(QStringLiteral("speakers")).toArray());
                answer.insert(QStringLiteral("meetingId"), uriId);
            }
            reply.json(answer);
        });
}

} // namespace LocalService
