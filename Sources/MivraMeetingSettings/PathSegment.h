#pragma once

// The one rule for putting an id from the service or a link into an address: one path segment,
// percent-encoded, so a "/" or "?" inside it can never change the path or start a query. An
// empty id would join its neighbours, and "." and ".." (unreserved, so left as they are by the
// encoding) would be resolved as steps along the path; none of them names a record.

#include <QByteArray>
#include <QString>
#include <optional>

namespace PathSegment {

// The id percent-encoded as one segment, or none when it is empty, "." or "..".
std::optional<QByteArray> encoded(const QString &id);

} // namespace PathSegment
