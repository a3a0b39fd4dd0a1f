#pragma once

// The meeting page's two tabs left of the transcript (a namespace of its own, so the values never
// shadow a model's in QML: MeetingTab.Notes).

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace MeetingTab {
Q_NAMESPACE
QML_ELEMENT
enum Value { Summary, Notes };
Q_ENUM_NS(Value)
} // namespace MeetingTab
