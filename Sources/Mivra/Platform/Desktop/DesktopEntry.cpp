/*
 * Prepares what a desktop entry needs: a program path written for its Exec key, and the icon that
 * its Icon key names. The path passes through two layers of escaping, which a reader of the entry
 * undoes in the opposite order. The icon is copied from the program's own resources into the
 * user's icon theme folder.
 */
#include "Platform/Desktop/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace Desktop {

std::optional<QString> quotedExec(const QString &program)
{
    // Ends in \z because $ would also match before a final newline and let such a path through
    // bare.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+\\z"));
    if (program.isEmpty())
        return std::nullopt;
    if (plain.match(program).hasMatch())
        return program;
    // The quoting of the Exec key first: inside double quotes these four take a backslash.
    QString quoted;
    quoted.reserve(program.size() + 8);
    quoted += u'"';
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // Then the rules of every string value, and the field codes' own escape.
    QString out;
    out.reserve(quoted.size() * 2);
    // Runs over the quoted text, so the backslashes added above are doubled too: /a b$ becomes "/a
    // b\$" and then "/a b\\$". A backslash in the path itself ends up as four.
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'%':
            out += QStringLiteral("%%");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
            out += c;
        }
    }
    return out;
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
    // The old icon stays in place until commit() succeeds, and a failed write makes commit()
    // return false, so write() needs no check of its own.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(icon);
    return file.commit();
}

} // namespace Desktop
