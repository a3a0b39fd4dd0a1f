#pragma once

// pocketsphinx behind a small interface (Debian 12 ships its old "5prealpha" API; the interface
// keeps the rest of the program off it): one decoder with a model (the system's US English one
// unless another folder is named: `modelFiles`), the language-model search and, when asked,
// keyword-spotting searches, fed 16 kHz mono 16-bit PCM. One decoder is used by one thread at a
// time. The library's log goes nowhere (it writes pages of it otherwise). The library is opened
// when first needed. Built without pocketsphinx, where the library is not installed, or without
// its model on disk, a decoder is not valid and hears nothing.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <memory>
#include <optional>

class SphinxDecoder {
public:
    struct Options {
        // The model's folder (empty: the system's US English one; see `modelFiles`).
        QString modelDir;
        // Words the dictionary lacks, as "word PHONES" ("mivra M IH V R AH").
        QStringList extraWords;
        // Names to listen for (attendees, speakers): each word of them the dictionary can say
        // becomes a word of the language model of its own, written as the name is ("Priya"), so
        // a name the model has no word for can still be heard.
        QStringList hints;
    };
    // A phrase to spot and its threshold (smaller is more sensitive).
    struct Keyword {
        QString phrase;
        double threshold = 1e-20;
    };
    // A recognised word with its frames (100 per second, counted from the stream's start).
    struct Word {
        QString text;
        int startFrame = 0;
        int endFrame = 0;
    };

    // What a model folder holds: its acoustic model folder, language model and dictionary.
    struct ModelFiles {
        QString acoustic;
        QString languageModel;
        QString dictionary;
    };

    static QString defaultModelDir();
    // The files of the model in `modelDir` (the system's "en-us/", "en-us.lm.bin" and
    // "cmudict-en-us.dict", or another language's under its own names); none when one is missing.
    static std::optional<ModelFiles> modelFiles(const QString &modelDir);
    // Whether this build has pocketsphinx, its model files exist under `modelDir` and the library
    // loads (the first call opens it).
    static bool isAvailable(const QString &modelDir = defaultModelDir());
    // The name of the language-model search.
    static QString languageModelSearch();

    explicit SphinxDecoder(const Options &options = Options());
    ~SphinxDecoder();
    SphinxDecoder(const SphinxDecoder &) = delete;
    SphinxDecoder &operator=(const SphinxDecoder &) = delete;

    bool isValid() const;
    // Whether the dictionary has this word (exactly as written).
    bool knows(const QString &word) const;
    // Adds a keyword-spotting search of these phrases (every word must be in the dictionary).
    bool addKeywordSearch(const QString &name, const QList<Keyword> &phrases);
    // Switches to a search between utterances (about a microsecond).
    bool useSearch(const QString &name);
    // Frame numbers start again at 0.
    void startStream();
    void startUtterance();
    void process(const qint16 *samples, size_t count);
    // The voice-activity detector hears speech.
    bool inSpeech() const;
    // The words so far in this utterance (keyword searches: the spotted phrases, newest first).
    QString hypothesis() const;
    // Ends the utterance and returns its final text.
    QString endUtterance();
    // The last utterance's words, fillers left out.
    QList<Word> words() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};
