#include "Icons.h"

#include <QFile>

namespace Icons {

QString path(const QString &name)
{
    return QStringLiteral(":/Icons/") + name + QStringLiteral(".svg");
}

bool exists(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && QFile::exists(path(name));
}

} // namespace Icons
