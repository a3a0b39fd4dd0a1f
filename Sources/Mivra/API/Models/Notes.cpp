#include "API/Models/Notes.h"

#include "API/Models/JsonDecode.h"

using namespace Qt::Literals::StringLiterals;

NoteBlock NoteBlock::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "NoteBlock");
    NoteBlock b;
    b.id = Json::requiredString(o, "id"_L1);
    b.type = Json::lenientString(o, "type"_L1).value_or(u"p"_s);
    b.html = Json::lenientString(o, "html"_L1).value_or(QString());
    b.checked = Json::lenientBool(o, "checked"_L1);
    b.sortOrder = Json::lenientNumber(o, "sortOrder"_L1).value_or(0);
    b.version = Json::lenientNumber(o, "version"_L1);
    b.origin = Json::lenientString(o, "origin"_L1);
    return b;
}

NotesSnapshot NotesSnapshot::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "NotesSnapshot");
    return {Json::lenientString(o, "cursor"_L1),
            Json::lenientList(o, "blocks"_L1, &NoteBlock::fromJson).value_or(QList<NoteBlock>())};
}

void NotePatch::write(JsonWriter &w) const
{
    w.beginObject()
        .member("op", op)
        .member("blockId", blockId)
        .optional("type", type)
        .optional("html", html)
        .optional("checked", checked)
        .optional("sortOrder", sortOrder)
        .optional("baseVersion", baseVersion)
        .endObject();
}

QByteArray NotePatch::toJson() const
{
    JsonWriter w;
    write(w);
    return w.bytes();
}

QByteArray NotePatch::bodyJson(const QList<NotePatch> &patches)
{
    JsonWriter w;
    w.beginObject().key("patches").beginArray();
    for (const NotePatch &p : patches)
        p.write(w);
    w.endArray().endObject();
    return w.bytes();
}

NotePatchesPageEntry NotePatchesPageEntry::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "patch log entry");
    return {Json::idText(o.value("id"_L1)), Json::lenientString(o, "actorUserId"_L1)};
}

NotePatchesPage NotePatchesPage::fromJson(const QJsonValue &value)
{
    const QJsonObject o = Json::object(value, "NotePatchesPage");
    return {Json::lenientString(o, "cursor"_L1),
            Json::lenientList(o, "patches"_L1, &NotePatchesPageEntry::fromJson)
                .value_or(QList<NotePatchesPageEntry>())};
}
