#include "Contracts/RecordId.h"

#include <QJSValue>
#include <QMetaProperty>
#include <QObject>

namespace {

QString field(const QVariant &record, const char *name)
{
    if (!record.isValid() || record.isNull())
        return QString();
    if (auto *object = qvariant_cast<QObject *>(record))
        return object->property(name).toString();
    // Service records reach QML as gadgets: read the field through the meta-object.
    const QMetaType type = record.metaType();
    if (const QMetaObject *meta = type.metaObject();
        meta && !(type.flags() & QMetaType::PointerToQObject)) {
        const int index = meta->indexOfProperty(name);
        return index >= 0 ? meta->property(index).readOnGadget(record.constData()).toString()
                          : QString();
    }
    if (record.canConvert<QJSValue>()) {
        const QJSValue value = record.value<QJSValue>();
        const QJSValue member =
            value.isObject() ? value.property(QString::fromLatin1(name)) : QJSValue();
        return member.isUndefined() || member.isNull() ? QString() : member.toString();
    }
    if (record.canConvert<QVariantMap>())
        return record.toMap().value(QString::fromLatin1(name)).toString();
    return QString();
}

} // namespace

QString RecordId::of(const QVariant &record)
{
    return field(record, "id");
}

QString RecordId::titleOf(const QVariant &record)
{
    // Service records name it "displayTitle" (the title, or its fallback).
    const QString title = field(record, "title");
    return title.isEmpty() ? field(record, "displayTitle") : title;
}
