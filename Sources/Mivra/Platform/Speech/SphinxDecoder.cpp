#include "SphinxDecoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <QTemporaryFile>
#include <algorithm>
#include <cstdlib>

#ifdef MIVRA_HAVE_POCKETSPHINX
#include "Platform/Speech/SphinxLibrary.h"
#endif

struct SphinxDecoder::State {
#ifdef MIVRA_HAVE_POCKETSPHINX
    const Sphinx::Library *lib = nullptr;
    cmd_ln_t *config = nullptr;
    ps_decoder_t *decoder = nullptr;
#endif
};

QString SphinxDecoder::defaultModelDir()
{
    return QStringLiteral("/usr/share/pocketsphinx/model/en-us");
}

std::optional<SphinxDecoder::ModelFiles> SphinxDecoder::modelFiles(const QString &modelDir)
{
    // A model folder holds the acoustic model (a folder with "mdef"), one language model
    // ("….lm.bin" or "….lm"; the phone model beside it is not one) and one dictionary ("….dict"
    // or "….dic"), whatever the language calls them.
    const QDir dir(modelDir);
    if (modelDir.isEmpty() || !dir.exists())
        return std::nullopt;
    ModelFiles files;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo(entry.absoluteFilePath() + QStringLiteral("/mdef")).isFile()) {
            files.acoustic = entry.absoluteFilePath();
            break;
        }
    QString plainLm;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString name = entry.fileName();
        if (name.contains(QLatin1String("-phone.")))
            continue;
        if (name.endsWith(QLatin1String(".lm.bin")) && files.languageModel.isEmpty())
            files.languageModel = entry.absoluteFilePath();
        else if (name.endsWith(QLatin1String(".lm")) && plainLm.isEmpty())
            plainLm = entry.absoluteFilePath();
        else if ((name.endsWith(QLatin1String(".dict")) || name.endsWith(QLatin1String(".dic"))) &&
                 files.dictionary.isEmpty())
            files.dictionary = entry.absoluteFilePath();
    }
    if (files.languageModel.isEmpty())
        files.languageModel = plainLm;
    if (files.acoustic.isEmpty() || files.languageModel.isEmpty() || files.dictionary.isEmpty())
        return std::nullopt;
    return files;
}

bool SphinxDecoder::isAvailable(const QString &modelDir)
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    // The library is opened only once the model is there to use it.
    return modelFiles(modelDir) && Sphinx::library();
#else
    Q_UNUSED(modelDir);
    return false;
#endif
}

QString SphinxDecoder::languageModelSearch()
{
    return QStringLiteral("_default");
}

SphinxDecoder::SphinxDecoder(const Options &options) : m_state(std::make_unique<State>())
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    const QString modelDir = options.modelDir.isEmpty() ? defaultModelDir() : options.modelDir;
    if (!isAvailable(modelDir))
        return;
    const Sphinx::Library *lib = Sphinx::library();
    const ModelFiles files = *modelFiles(modelDir);
    const QByteArray hmm = QFile::encodeName(files.acoustic);
    const QByteArray lm = QFile::encodeName(files.languageModel);
    const QByteArray dict = QFile::encodeName(files.dictionary);
    m_state->lib = lib;
    m_state->config = lib->cmd_ln_init(nullptr, lib->ps_args(), TRUE, "-hmm", hmm.constData(),
                                       "-lm", lm.constData(), "-dict", dict.constData(), nullptr);
    if (!m_state->config)
        return;
    m_state->decoder = m_state->lib->ps_init(m_state->config);
    if (!m_state->decoder)
        return;
    QList<QPair<QByteArray, QByteArray>> additions;
    for (const QString &entry : options.extraWords)
        additions.append(
            {entry.section(u' ', 0, 0).toUtf8(), entry.section(u' ', 1).trimmed().toUtf8()});
    // A name is said as the dictionary says its lower-case spelling; written as the name is, it
    // is a word of its own that the language model then knows.
    for (const QString &hint : options.hints)
        for (const QString &piece : hint.split(u' ', Qt::SkipEmptyParts)) {
            if (std::any_of(piece.cbegin(), piece.cend(),
                            [](QChar c) { return !c.isLetter() && c != u'\'' && c != u'-'; }))
                continue;
            const QByteArray written = piece.toUtf8();
            const QByteArray lower = piece.toLower().toUtf8();
            if (written == lower || knows(piece) ||
                std::any_of(additions.cbegin(), additions.cend(),
                            [&written](const auto &a) { return a.first == written; }))
                continue;
            char *phones = m_state->lib->ps_lookup_word(m_state->decoder, lower.constData());
            if (!phones)
                continue;
            additions.append({written, QByteArray(phones)});
            std::free(phones);
        }
    for (qsizetype i = 0; i < additions.size(); ++i) {
        // Only the last addition rebuilds the searches (each rebuild costs a tenth of a second).
        m_state->lib->ps_add_word(m_state->decoder, additions[i].first.constData(),
                                  additions[i].second.constData(), i + 1 == additions.size());
    }
#else
    Q_UNUSED(options);
#endif
}

SphinxDecoder::~SphinxDecoder()
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (m_state->decoder)
        m_state->lib->ps_free(m_state->decoder);
    if (m_state->config)
        m_state->lib->cmd_ln_free_r(m_state->config);
#endif
}

bool SphinxDecoder::isValid() const
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    return m_state->decoder != nullptr;
#else
    return false;
#endif
}

bool SphinxDecoder::knows(const QString &word) const
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (!isValid())
        return false;
    char *phones = m_state->lib->ps_lookup_word(m_state->decoder, word.toUtf8().constData());
    std::free(phones);
    return phones != nullptr;
#else
    Q_UNUSED(word);
    return false;
#endif
}

bool SphinxDecoder::addKeywordSearch(const QString &name, const QList<Keyword> &phrases)
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (!isValid() || phrases.isEmpty())
        return false;
    // A phrase with a word the dictionary lacks would be accepted and never spotted.
    for (const Keyword &k : phrases)
        for (const QString &word : k.phrase.split(u' ', Qt::SkipEmptyParts))
            if (m_state->lib->ps_lookup_word(m_state->decoder, word.toUtf8().constData()) ==
                nullptr)
                return false;
    // The library reads several phrases with their thresholds only from a file.
    QTemporaryFile file;
    if (!file.open())
        return false;
    for (const Keyword &k : phrases)
        file.write(QStringLiteral("%1 /%2/\n").arg(k.phrase).arg(k.threshold, 0, 'g', 3).toUtf8());
    file.flush();
    return m_state->lib->ps_set_kws(m_state->decoder, name.toUtf8().constData(),
                                    QFile::encodeName(file.fileName()).constData()) == 0;
#else
    Q_UNUSED(name);
    Q_UNUSED(phrases);
    return false;
#endif
}

bool SphinxDecoder::useSearch(const QString &name)
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    return isValid() &&
           m_state->lib->ps_set_search(m_state->decoder, name.toUtf8().constData()) == 0;
#else
    Q_UNUSED(name);
    return false;
#endif
}

void SphinxDecoder::startStream()
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (isValid())
        m_state->lib->ps_start_stream(m_state->decoder);
#endif
}

void SphinxDecoder::startUtterance()
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (isValid())
        m_state->lib->ps_start_utt(m_state->decoder);
#endif
}

void SphinxDecoder::process(const qint16 *samples, size_t count)
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (isValid() && count > 0)
        m_state->lib->ps_process_raw(m_state->decoder, samples, count, FALSE, FALSE);
#else
    Q_UNUSED(samples);
    Q_UNUSED(count);
#endif
}

bool SphinxDecoder::inSpeech() const
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    return isValid() && m_state->lib->ps_get_in_speech(m_state->decoder) != 0;
#else
    return false;
#endif
}

QString SphinxDecoder::hypothesis() const
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (!isValid())
        return {};
    const char *text = m_state->lib->ps_get_hyp(m_state->decoder, nullptr);
    return text ? QString::fromUtf8(text).simplified() : QString();
#else
    return {};
#endif
}

QString SphinxDecoder::endUtterance()
{
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (isValid())
        m_state->lib->ps_end_utt(m_state->decoder);
#endif
    return hypothesis();
}

QList<SphinxDecoder::Word> SphinxDecoder::words() const
{
    QList<Word> out;
#ifdef MIVRA_HAVE_POCKETSPHINX
    if (!isValid())
        return out;
    for (ps_seg_t *seg = m_state->lib->ps_seg_iter(m_state->decoder); seg;
         seg = m_state->lib->ps_seg_next(seg)) {
        QString word = QString::fromUtf8(m_state->lib->ps_seg_word(seg));
        if (word.startsWith(u'<') || word.startsWith(u'['))
            continue;                    // <s>, </s>, <sil>, [NOISE]
        word = word.section(u'(', 0, 0); // "and(2)" -> "and"
        int start = 0;
        int end = 0;
        m_state->lib->ps_seg_frames(seg, &start, &end);
        out.append({word, start, end});
    }
#endif
    return out;
}
