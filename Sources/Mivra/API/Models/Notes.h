#pragma once

// A meeting's notes document as blocks, the patches the client sends to change it, and the page
// of the patch log that announces other writers' changes.

#include "API/Models/JsonWriter.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct NoteBlock {
    QString id;
    QString type = QStringLiteral("p");
    QString html;
    std::optional<bool> checked;
    double sortOrder = 0;
    std::optional<double> version;
    std::optional<QString> origin;

    static NoteBlock fromJson(const QJsonValue &value);
};

struct NotesSnapshot {
    std::optional<QString> cursor;
    QList<NoteBlock> blocks;
    static NotesSnapshot fromJson(const QJsonValue &value);
};

struct NotePatch {
    QString op; // "insert", "update" or "delete"
    QString blockId;
    std::optional<QString> type;
    std::optional<QString> html;
    std::optional<bool> checked;
    std::optional<double> sortOrder;
    std::optional<double> baseVersion;

    void write(JsonWriter &w) const;
    QByteArray toJson() const;
    // The PATCH body {"patches": [...]}.
    static QByteArray bodyJson(const QList<NotePatch> &patches);
};

struct NotePatchesPageEntry {
    std::optional<QString> id;
    std::optional<QString> actorUserId;
    static NotePatchesPageEntry fromJson(const QJsonValue &value);
};

struct NotePatchesPage {
    using Entry = NotePatchesPageEntry;
    std::optional<QString> cursor;
    QList<Entry> patches;
    static NotePatchesPage fromJson(const QJsonValue &value);
};
