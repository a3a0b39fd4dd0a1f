#pragma once

#include <QString>

namespace Icons {

// The resource path of an icon of the "Icons" folder by its icon-set name
// ("mic" -> ":/Icons/mic.svg").
QString path(const QString &name);
// Whether the icon set has an icon of that name.
bool exists(const QString &name);

} // namespace Icons
