#pragma once

// The Settings tab of a calendar event without a meeting: the preview of what a meeting of it
// would get, whether its record switch works, and the visibility of its series (for an event of
// a series the service knows), read when the panel loads and sent at once on each change, rolled
// back when refused.

#include "Features/MeetingPanel/PanelPeopleModel.h"
#include "Features/MeetingPanel/PanelTypes.h"
#include "MivraMeetingSettings/MeetingSettings.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class PanelEventSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The meeting details panel keeps its event settings.")
    Q_PROPERTY(QString eventTitle READ eventTitle NOTIFY changed)
    Q_PROPERTY(QString teamRecordingLabel READ teamRecordingLabel NOTIFY changed)
    Q_PROPERTY(QString teamLanguageText READ teamLanguageText NOTIFY changed)
    Q_PROPERTY(bool switchEnabled READ switchEnabled NOTIFY changed)
    Q_PROPERTY(bool hasSeries READ hasSeries NOTIFY changed)
    Q_PROPERTY(QString visibility READ visibility NOTIFY changed)
    Q_PROPERTY(QString visibilityLabel READ visibilityLabel NOTIFY changed)
    Q_PROPERTY(bool isPrivate READ isPrivate NOTIFY changed)
    Q_PROPERTY(QList<PanelMenuOption> visibilityOptions READ visibilityOptions CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    // The series visibility could not be read: the field says so and offers a retry.
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *viewers READ viewers CONSTANT)
    Q_PROPERTY(QList<PanelMenuOption> selectableMembers READ selectableMembers NOTIFY changed)
public:
    explicit PanelEventSettingsModel(const MeetingPanelSubject &panel, QObject *parent = nullptr);

    QString eventTitle() const;
    QString teamRecordingLabel() const;
    QString teamLanguageText() const;
    // The event has a web call and lies ahead, and nothing else runs.
    bool switchEnabled() const;
    bool hasSeries() const;
    QString visibility() const { return rawValue(m_visibility); }
    QString visibilityLabel() const;
    bool isPrivate() const { return m_visibility == MeetingVisibility::private_; }
    QList<PanelMenuOption> visibilityOptions() const;
    bool loaded() const { return m_loaded; }
    bool failed() const { return m_failed; }
    bool saving() const { return m_saving; }
    PanelPeopleModel *viewers() { return &m_viewers; }
    QList<PanelMenuOption> selectableMembers() const;
    QStringList viewerIds() const { return m_viewerIds; }

    // Each change is sent at once and rolled back when refused.
    Q_INVOKABLE void chooseVisibility(const QString &raw);
    Q_INVOKABLE void addViewer(const QString &id);
    Q_INVOKABLE void removeViewer(const QString &id);
    // Reads the series visibility again after a failed read.
    Q_INVOKABLE void retry();

    // Reads the series visibility; an answer the panel no longer wants (`applies` false) changes
    // nothing. Only for an event with a series.
    QCoro::Task<void> load(QString teamId, std::function<bool()> applies);
    // Another workspace: nothing of the old one stays.
    void clear();
    // The viewers' names follow the members.
    void updateLists();

Q_SIGNALS:
    // Anything shown may have changed (the panel's `changed`, passed on).
    void changed();
    // Its state changed: the panel announces it.
    void edited();
    // A change was refused; `message` says why.
    void failedToSave(const QString &message);
    // The retry asks the panel to load again.
    void reloadRequested();

private:
    void save(MeetingVisibility visibility, const QStringList &viewerIds);
    QCoro::Task<void> saveTask(QString eventId, QString teamId, MeetingVisibility visibility,
                               QStringList viewerIds, MeetingVisibility previous,
                               QStringList previousIds, std::function<void()> onChanged);

    const MeetingPanelSubject &m_panel;
    MeetingVisibility m_visibility = MeetingVisibility::team;
    QStringList m_viewerIds;
    bool m_loaded = false;
    bool m_failed = false;
    bool m_saving = false;
    PanelPeopleModel m_viewers;
};
