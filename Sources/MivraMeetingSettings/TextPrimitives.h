#pragma once

// Text helpers shared by the meeting rules beside the records' text rules (ModelText): exact
// code-point order.

#include <QString>
#include <QStringList>

namespace MeetingText {

// Exact comparison by Unicode code points of the canonically composed forms.
int compareCodePoints(const QString &a, const QString &b);

} // namespace MeetingText
