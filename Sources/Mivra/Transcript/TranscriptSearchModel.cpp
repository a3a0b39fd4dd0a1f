#include "Transcript/TranscriptSearchModel.h"

#include <QRegularExpressionMatch>
#include <QVariantMap>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

TranscriptSearchModel::TranscriptSearchModel(QObject *parent) : QAbstractListModel(parent) {}

int TranscriptSearchModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TranscriptSearchModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        !m_source)
        return {};
    const int sourceRow = m_rows[index.row()];
    if (role == SourceRowRole)
        return sourceRow;
    if (role == HighlightsRole) {
        QVariantList out;
        for (const TextRange &r : highlights(index.row()))
            out.append(QVariantMap{{u"start"_s, r.start}, {u"length"_s, r.length}});
        return out;
    }
    return m_source->data(m_source->index(sourceRow), role);
}

QHash<int, QByteArray> TranscriptSearchModel::roleNames() const
{
    QHash<int, QByteArray> names = TranscriptBlocksModel().roleNames();
    names.insert(SourceRowRole, "sourceRow");
    names.insert(HighlightsRole, "highlights");
    return names;
}

void TranscriptSearchModel::setSource(TranscriptBlocksModel *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
            rebuildCorpus();
            refilter();
        });
        connect(m_source, &QAbstractItemModel::dataChanged, this,
                &TranscriptSearchModel::sourceDataChanged);
        connect(m_source, &QObject::destroyed, this, [this] {
            m_source = nullptr; // gone: its groups must not be read any more
            rebuildCorpus();
            refilter();
        });
    }
    rebuildCorpus();
    refilter();
    Q_EMIT sourceChanged();
}

void TranscriptSearchModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    m_search = TranscriptSearch::parse(query);
    refilter();
    Q_EMIT queryChanged();
}

void TranscriptSearchModel::sourceDataChanged(const QModelIndex &, const QModelIndex &)
{
    rebuildCorpus();
    refilter();
}

void TranscriptSearchModel::rebuildCorpus()
{
    m_corpus.clear();
    m_offsets.clear();
    m_foldedSpeakers.clear();
    if (!m_source)
        return;
    const TranscriptGroups &groups = m_source->groups();
    qsizetype length = 0;
    for (const MeetingTranscriptGroup &g : groups)
        length += g.text.size() + 1;
    m_corpus.reserve(length);
    m_offsets.reserve(groups.size() + 1);
    m_foldedSpeakers.reserve(groups.size());
    for (const MeetingTranscriptGroup &g : groups) {
        m_offsets.append(m_corpus.size());
        m_corpus += TranscriptSearch::folded(g.text);
        m_corpus += u'\n';
        m_foldedSpeakers.append(TranscriptSearch::folded(g.speakerName.toLower()));
    }
    m_offsets.append(m_corpus.size());
}

void TranscriptSearchModel::refilter()
{
    const qsizetype total = m_offsets.isEmpty() ? 0 : m_offsets.size() - 1;
    QList<int> rows;
    if (!m_search) {
        rows.resize(total);
        std::iota(rows.begin(), rows.end(), 0);
    } else {
        // Speakers first: few names, many blocks.
        QHash<QString, bool> speakerVerdicts;
        auto speakerMatches = [&](qsizetype row) {
            if (!m_search->speakerQuery())
                return true;
            const QString &name = m_foldedSpeakers[row];
            auto it = speakerVerdicts.constFind(name);
            if (it == speakerVerdicts.cend())
                it = speakerVerdicts.insert(name, name.contains(*m_search->speakerQuery()));
            return *it;
        };
        if (!m_search->hasText()) {
            for (qsizetype row = 0; row < total; ++row)
                if (speakerMatches(row))
                    rows.append(int(row));
        } else if (const std::optional<QRegularExpression> &regex = m_search->textRegex()) {
            // One pass over the corpus: the first match of each block, then on to the next block.
            qsizetype from = 0;
            while (from < m_corpus.size()) {
                const QRegularExpressionMatch match = regex->match(m_corpus, from);
                if (!match.hasMatch())
                    break;
                const qsizetype at = match.capturedStart();
                const qsizetype row = std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), at) -
                                      m_offsets.cbegin() - 1;
                if (row < 0 || row >= total)
                    break;
                // A match running into the next block (only a query holding a newline could)
                // does not count for this one.
                if (match.capturedEnd() < m_offsets[row + 1] && speakerMatches(row))
                    rows.append(int(row));
                from = std::max(m_offsets[row + 1], at + 1);
            }
        }
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    Q_EMIT resultsChanged();
}

QList<TextRange> TranscriptSearchModel::highlights(int row) const
{
    if (!m_search || !m_source || row < 0 || row >= m_rows.size())
        return {};
    return m_search->matchRanges(m_source->groups()[m_rows[row]].text, false);
}
