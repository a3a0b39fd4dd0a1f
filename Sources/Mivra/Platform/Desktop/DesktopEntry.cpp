#include "Platform/Desktop/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace Desktop {

QString quotedExec(const QString &program)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (plain.match(program).hasMatch())
        return program;
    QString escaped = program;
    for (const QChar c : {u'\\', u'"', u'`', u'$'})
        escaped.replace(c, QStringLiteral("\\") + c);
    return u'"' + escaped + u'"';
}

bool installIcon(const QString &dataHome)
{
    const QString data = dataHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                             : dataHome;
    QFile source(QStringLiteral(":/Icons/%1.svg").arg(QLatin1String(kIconName)));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray icon = source.readAll();
    const QString dir = QDir(data).filePath(QStringLiteral("icons/hicolor/scalable/apps"));
    const QString path = QDir(dir).filePath(QLatin1String(kIconName) + QStringLiteral(".svg"));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == icon)
        return true;
    existing.close();
    if (!QDir().mkpath(dir))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(icon);
    return file.commit();
}

} // namespace Desktop
