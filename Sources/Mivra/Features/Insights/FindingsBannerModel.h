#pragma once

// The pinned findings banner's state over the meeting's detail: one row per open finding in the
// detail's order, which findings have an action running, and the sheet that turns a reminder into
// an action item. Every change goes through the detail (dismiss, classify, convert), which updates
// its findings; the rows follow.
//
// Each finding has at most one action in flight: its buttons are disabled (and a press refused)
// until that action has returned, while the other findings stay usable. A failed dismissal puts
// the finding back and the detail reports why; a failed classification or conversion is reported
// by the detail too and keeps the finding with its button.

#include "InsightsRowTypes.h"
#include "MeetingDetail/MeetingDetailModel.h"
#include "Models/RowList.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class FindingsBannerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingDetailModel *detail READ detail WRITE setDetail NOTIFY detailChanged)
    // {findingId, kindLabel, text, sourceLine, action ("none", "sheet", "classify"), busy}
    Q_PROPERTY(TypedListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasFindings READ hasFindings NOTIFY rowsChanged)
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetFindingId READ sheetFindingId NOTIFY sheetChanged)
    Q_PROPERTY(QString convertText READ convertText WRITE setConvertText NOTIFY sheetChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY sheetChanged)
public:
    explicit FindingsBannerModel(QObject *parent = nullptr);

    MeetingDetailModel *detail() const { return m_detail; }
    void setDetail(MeetingDetailModel *detail);
    RowList<FindingRow> *rows() const { return m_rows; }
    bool hasFindings() const { return m_rows->count() > 0; }
    bool sheetOpen() const { return !m_sheetFindingId.isEmpty(); }
    QString sheetFindingId() const { return m_sheetFindingId; }
    QString convertText() const { return m_convertText; }
    void setConvertText(const QString &text);
    bool canCreate() const;
    bool isBusy(const QString &findingId) const { return m_busy.contains(findingId); }

    // The row's "Add action item": opens the sheet for an actionable reminder, or asks the
    // service to classify an unclassified one first (the sheet opens when it is actionable).
    Q_INVOKABLE void addActionItem(const QString &findingId);
    Q_INVOKABLE void dismiss(const QString &findingId);
    Q_INVOKABLE void cancelSheet();
    // Closes the sheet and converts the finding with the text as typed.
    Q_INVOKABLE void create();

    // The same, awaitable (tests).
    QCoro::Task<void> addActionItemAsync(QString findingId);
    QCoro::Task<void> dismissAsync(QString findingId);
    QCoro::Task<void> createAsync();

Q_SIGNALS:
    void detailChanged();
    void rowsChanged();
    void sheetChanged();

private:
    std::optional<AssistantFinding> finding(const QString &id) const;
    bool begin(const QString &id);
    void end(const QString &id);
    void openSheet(const AssistantFinding &finding);
    void rebuild();

    QPointer<MeetingDetailModel> m_detail;
    QMetaObject::Connection m_findingsConnection;
    RowList<FindingRow> *m_rows;
    QSet<QString> m_busy;
    QString m_sheetFindingId;
    QString m_convertText;
};
