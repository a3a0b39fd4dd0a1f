#pragma once

// Where recogniser models for other languages are found: a folder per language under
// "pocketsphinx/model" in the user's data folder ($XDG_DATA_HOME, ~/.local/share) and then the
// system's ($XDG_DATA_DIRS, /usr/share), named by its language code with or without a region
// ("de", "de-de", "fr_FR"), holding an acoustic model, a language model and a dictionary
// (`SphinxDecoder::modelFiles`).

#include <QString>
#include <QStringList>

#include <optional>

namespace SpeechModels {

struct Model {
    QString name; // the folder's name, as the status shows it ("de-de")
    QString dir;
};

// The folders searched, the user's first.
QStringList searchFolders();

// The model for the language of `code` ("de-AT" → "de"): in the first folder that has one, the
// one whose region is the user's locale's, else the first by name. None for no code, "auto" or a
// language without a complete model.
std::optional<Model> forLanguage(const QString &code);

} // namespace SpeechModels
