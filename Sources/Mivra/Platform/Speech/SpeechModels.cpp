#include "Platform/Speech/SpeechModels.h"

#include "Platform/Speech/SphinxDecoder.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

namespace SpeechModels {

namespace {

// "de-AT", "de_at" or "de" → ("de", "at"); lower case.
std::pair<QString, QString> languageAndRegion(const QString &code)
{
    static const QRegularExpression separator(QStringLiteral("[-_]"));
    const QStringList pieces = code.trimmed().toLower().split(separator, Qt::SkipEmptyParts);
    return {pieces.value(0), pieces.value(1)};
}

} // namespace

QStringList searchFolders()
{
    QStringList folders;
    for (const QString &data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders.append(data + QStringLiteral("/pocketsphinx/model"));
    folders.removeDuplicates();
    return folders;
}

std::optional<Model> forLanguage(const QString &code)
{
    const QString language = languageAndRegion(code).first;
    if (language.isEmpty() || language == QLatin1String("auto"))
        return std::nullopt;
    const QString region = languageAndRegion(QLocale().name()).second;
    for (const QString &folder : searchFolders()) {
        std::optional<Model> found;
        for (const QString &name :
             QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            const auto [candidate, candidateRegion] = languageAndRegion(name);
            const QString dir = folder + QLatin1Char('/') + name;
            if (candidate != language || !SphinxDecoder::modelFiles(dir))
                continue;
            if (candidateRegion == region)
                return Model{name, dir};
            if (!found)
                found = Model{name, dir};
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

} // namespace SpeechModels
