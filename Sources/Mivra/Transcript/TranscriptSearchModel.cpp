/*
 * Presents a filtered view of the source model's blocks as a flat list in which each row is just
 * an index into the source. Data flows in two steps: rebuildCorpus() folds the source's texts and
 * speaker names, then refilter() tests them against the parsed query and swaps in the new index
 * list inside a model reset. A source change runs both steps in that order, while a query change
 * runs only the second. Lookups by row or block id go through the index list, and highlight ranges
 * are worked out on demand from the original text.
 */
#include "Transcript/TranscriptSearchModel.h"

#include "Models/WorkedApart.h"

#include <QVariantMap>
#include <algorithm>
#include <numeric>

using namespace Qt::StringLiterals;

TranscriptSearchModel::TranscriptSearchModel(QObject *parent) : QAbstractListModel(parent) {}

TranscriptSearchModel::~TranscriptSearchModel()
{
    WorkedApart::letGo(std::move(m_rows), std::move(m_foldedTexts), std::move(m_foldedSpeakers));
}

int TranscriptSearchModel::rowCount(const QModelIndex &parent) const
{
    // The list has no tree below it: a valid parent is one of its own rows, which has no children.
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
    // Roles not added here are answered by the source at the mapped row, so they need no copy in
    // this model.
    return m_source->data(m_source->index(sourceRow), role);
}

int TranscriptSearchModel::rowOfBlock(const QString &blockId) const
{
    const int sourceRow = m_source ? m_source->rowOfBlock(blockId) : -1;
    // indexOf() gives -1 by itself when the source has the block but the filter left it out.
    return sourceRow < 0 ? -1 : int(m_rows.indexOf(sourceRow));
}

QString TranscriptSearchModel::blockIdAt(int row) const
{
    if (!m_source || row < 0 || row >= m_rows.size())
        return {};
    return m_source->groups().value(m_rows.at(row)).id;
}

QHash<int, QByteArray> TranscriptSearchModel::roleNames() const
{
    // The names come from a temporary source model, so they are complete even while no source is
    // set.
    QHash<int, QByteArray> names = TranscriptBlocksModel().roleNames();
    names.insert(SourceRowRole, "sourceRow");
    names.insert(HighlightsRole, "highlights");
    return names;
}

void TranscriptSearchModel::setSource(TranscriptBlocksModel *source)
{
    if (m_source == source)
        return;
    // The old source is cut off first, or its later resets would still rebuild this list.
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

// Both lists run parallel to the source's groups: entry i belongs to source row i. refilter()
// takes its row count from them, so it has to run after this.
void TranscriptSearchModel::rebuildCorpus()
{
    if (m_foldedTexts.size() >= WorkedApart::entries)
        WorkedApart::empty(m_foldedTexts, m_foldedSpeakers);
    m_foldedTexts.clear();
    m_foldedSpeakers.clear();
    if (!m_source)
        return;
    const TranscriptGroups &groups = m_source->groups();
    m_foldedTexts.reserve(groups.size());
    m_foldedSpeakers.reserve(groups.size());
    for (const MeetingTranscriptGroup &g : groups) {
        m_foldedTexts.append(TranscriptSearch::folded(g.text));
        // Lower-casing here matches the form of speakerQuery(), so a plain contains() is enough to
        // compare them.
        m_foldedSpeakers.append(TranscriptSearch::folded(g.speakerName.toLower()));
    }
}

void TranscriptSearchModel::refilter()
{
    const qsizetype total = m_foldedTexts.size();
    QList<int> rows;
    // Without a parsed query the mapping is the identity: three blocks give rows 0, 1, 2.
    if (!m_search) {
        rows.resize(total);
        std::iota(rows.begin(), rows.end(), 0);
    } else {
        // Few names, many blocks: each name is tested once.
        QHash<QString, bool> speakerVerdicts;
        const std::optional<QString> &speakerQuery = m_search->speakerQuery();
        // A block must pass the speaker test and the text test. Blocks by Ann, Bob and Ann with
        // "@ann" give rows 0 and 2, and the second Ann is answered from the hash.
        for (qsizetype row = 0; row < total; ++row) {
            if (speakerQuery) {
                const QString &name = m_foldedSpeakers[row];
                auto it = speakerVerdicts.constFind(name);
                if (it == speakerVerdicts.cend())
                    it = speakerVerdicts.insert(name, name.contains(*speakerQuery));
                if (!*it)
                    continue;
            }
            if (m_search->matchesFolded(m_foldedTexts[row]))
                rows.append(int(row));
        }
    }
    // The new rows are complete before the reset begins, so views see either the old list or the
    // new one.
    beginResetModel();
    if (m_rows.size() >= WorkedApart::entries)
        WorkedApart::empty(m_rows);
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
