#pragma once

// The "id" of a record handed over from QML: a gadget (service records), an object or a map.

#include <QVariant>

namespace RecordId {
// Empty for none.
QString of(const QVariant &record);
// The record's "title", read the same ways; empty for none.
QString titleOf(const QVariant &record);
} // namespace RecordId
