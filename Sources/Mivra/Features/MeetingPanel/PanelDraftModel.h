#pragma once

// The Settings tab of a loaded meeting: the draft of its title, recording mode, language, summary
// style, visibility and added viewers, what each menu offers, and what is locked. Choosing only
// changes the draft; `payload()` is the smallest edit that sends it (the panel's Save does).

#include "Features/MeetingPanel/PanelPeopleModel.h"
#include "Features/MeetingPanel/PanelTypes.h"
#include "MivraMeetingSettings/MeetingSettings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class PanelDraftModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The meeting details panel holds its settings draft.")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString recordingMode READ recordingMode WRITE setRecordingMode NOTIFY changed)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(QString style READ style WRITE setStyle NOTIFY changed)
    Q_PROPERTY(QString visibility READ visibility WRITE setVisibility NOTIFY changed)
    // Only the listed people may view it: the viewer lists show.
    Q_PROPERTY(bool isPrivate READ isPrivate NOTIFY changed)
    Q_PROPERTY(bool applyToSeries READ applyToSeries WRITE setApplyToSeries NOTIFY changed)
    // The menus' choices, and the closed menus' texts.
    Q_PROPERTY(QList<PanelMenuOption> recordingOptions READ recordingOptions NOTIFY changed)
    Q_PROPERTY(QList<PanelMenuOption> languageOptions READ languageOptions NOTIFY changed)
    Q_PROPERTY(QList<PanelMenuOption> styleOptions READ styleOptions CONSTANT)
    Q_PROPERTY(QList<PanelMenuOption> visibilityOptions READ visibilityOptions CONSTANT)
    Q_PROPERTY(QString recordingLabel READ recordingLabel NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(QString styleLabel READ styleLabel NOTIFY changed)
    Q_PROPERTY(QString visibilityLabel READ visibilityLabel NOTIFY changed)
    Q_PROPERTY(bool isScheduled READ isScheduled NOTIFY changed)
    Q_PROPERTY(bool canChangeStyle READ canChangeStyle NOTIFY changed)
    Q_PROPERTY(bool canManagePrivacy READ canManagePrivacy NOTIFY changed)
    // The fields that take no choice now: all of them while a save or stop runs; the recording
    // mode and language once the meeting is past "scheduled" (`isScheduled` then shows their
    // locked texts), the style while it is processed or failed (`canChangeStyle`).
    Q_PROPERTY(bool titleLocked READ titleLocked NOTIFY changed)
    Q_PROPERTY(bool recordingLocked READ recordingLocked NOTIFY changed)
    Q_PROPERTY(bool languageLocked READ languageLocked NOTIFY changed)
    Q_PROPERTY(bool styleLocked READ styleLocked NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *participants READ participants CONSTANT)
    Q_PROPERTY(PanelPeopleModel *viewers READ viewers CONSTANT)
    // The members who may still be added as viewers.
    Q_PROPERTY(QList<PanelMenuOption> selectableMembers READ selectableMembers NOTIFY changed)
    // Why the recording cannot be linked to another meeting; empty when it can.
    Q_PROPERTY(QString linkBlockedReason READ linkBlockedReason NOTIFY changed)
    Q_PROPERTY(bool canLink READ canLink NOTIFY changed)
public:
    explicit PanelDraftModel(const MeetingPanelSubject &panel, QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString recordingMode() const { return rawValue(m_recordingMode); }
    void setRecordingMode(const QString &raw);
    QString language() const { return m_language; }
    void setLanguage(const QString &code);
    QString style() const { return m_style; }
    void setStyle(const QString &style);
    QString visibility() const { return rawValue(m_visibility); }
    void setVisibility(const QString &raw);
    bool isPrivate() const { return m_visibility == MeetingVisibility::private_; }
    bool applyToSeries() const { return m_applyToSeries; }
    void setApplyToSeries(bool on);
    QList<PanelMenuOption> recordingOptions() const;
    QList<PanelMenuOption> languageOptions() const;
    QList<PanelMenuOption> styleOptions() const;
    QList<PanelMenuOption> visibilityOptions() const;
    QString recordingLabel() const;
    QString languageLabel() const;
    QString styleLabel() const;
    QString visibilityLabel() const;
    bool isScheduled() const;
    bool canChangeStyle() const;
    bool titleLocked() const { return m_panel.editLocked(); }
    bool recordingLocked() const { return !isScheduled() || m_panel.editLocked(); }
    bool languageLocked() const { return recordingLocked(); }
    bool styleLocked() const { return !canChangeStyle() || m_panel.editLocked(); }
    bool canManagePrivacy() const;
    PanelPeopleModel *participants() { return &m_participants; }
    PanelPeopleModel *viewers() { return &m_viewers; }
    QList<PanelMenuOption> selectableMembers() const;
    QString linkBlockedReason() const;
    bool canLink() const { return linkBlockedReason().isEmpty(); }
    QStringList viewerIds() const { return m_viewerIds; }

    Q_INVOKABLE void addViewer(const QString &id);
    Q_INVOKABLE void removeViewer(const QString &id);

    // The loaded meeting's settings become the draft.
    void fill(const ReviewDetail &detail);
    // What Save sends for the draft over `detail`: only what changed (empty when nothing did).
    ReviewEditPayload payload(const ReviewDetail &detail) const;
    // The people lists follow the meeting, the draft's viewers and the members' names.
    void updateLists();

Q_SIGNALS:
    // Anything shown may have changed (the panel's `changed`, passed on).
    void changed();
    // The draft changed: the panel announces it.
    void edited();

private:
    const MeetingPanelSubject &m_panel;
    QString m_title;
    MeetingRecordingMode m_recordingMode = MeetingRecordingMode::teamDefault;
    QString m_language = QStringLiteral("team-default");
    QString m_style = QStringLiteral("general");
    bool m_applyToSeries = false;
    MeetingVisibility m_visibility = MeetingVisibility::team;
    QStringList m_viewerIds;
    PanelPeopleModel m_participants;
    PanelPeopleModel m_viewers;
};
