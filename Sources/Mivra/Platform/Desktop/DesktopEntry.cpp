#include "Platform/Desktop/DesktopEntry.h"

#include <QRegularExpression>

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

} // namespace Desktop
