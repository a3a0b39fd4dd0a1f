#pragma once

// What the meeting details panel tells of its meeting or event: the header (title, organizer and
// date, status badge) and the Details tab (overview, participant columns, date, call link, action
// rows). It reads the panel and keeps the participant columns.

#include "Features/MeetingPanel/PanelPeopleModel.h"
#include "Features/MeetingPanel/PanelTypes.h"
#include "UI/Kit/Logic/SummaryLogic.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class PanelDraftModel;

class PanelSummaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The meeting details panel keeps its summary.")
    // Header. The typed title, else the meeting's or event's.
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString headerMeta READ headerMeta NOTIFY changed)
    // The status badge: a meeting's status; for an event its own look (the status of its meeting,
    // else whether the notetaker records it); empty text when nothing is shown.
    Q_PROPERTY(Kit::Summary::StatusLook badge READ badge NOTIFY changed)
    Q_PROPERTY(bool isRecurring READ isRecurring NOTIFY changed)

    // Details tab.
    Q_PROPERTY(QString overviewText READ overviewText NOTIFY changed)
    Q_PROPERTY(QString firstColumnTitle READ firstColumnTitle NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *firstColumn READ firstColumn CONSTANT)
    Q_PROPERTY(QString secondColumnTitle READ secondColumnTitle NOTIFY changed)
    Q_PROPERTY(PanelPeopleModel *secondColumn READ secondColumn CONSTANT)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    // The call link's button: shown with a link; `linkUrl` is empty when it may not be opened.
    Q_PROPERTY(bool hasLink READ hasLink NOTIFY changed)
    Q_PROPERTY(QString linkLabel READ linkLabel NOTIFY changed)
    Q_PROPERTY(QString linkUrl READ linkUrl NOTIFY changed)
    Q_PROPERTY(PanelActionRow notesRow READ notesRow NOTIFY changed)
    Q_PROPERTY(PanelActionRow recordRow READ recordRow NOTIFY changed)
    Q_PROPERTY(PanelActionRow recordLocallyRow READ recordLocallyRow NOTIFY changed)
public:
    PanelSummaryModel(const MeetingPanelSubject &panel, const PanelDraftModel &draft,
                      QObject *parent = nullptr);

    QString headerTitle() const;
    QString headerMeta() const;
    Kit::Summary::StatusLook badge() const;
    bool isRecurring() const;

    QString overviewText() const;
    QString firstColumnTitle() const { return m_columnTitles.value(0); }
    QString secondColumnTitle() const { return m_columnTitles.value(1); }
    PanelPeopleModel *firstColumn() { return &m_firstColumn; }
    PanelPeopleModel *secondColumn() { return &m_secondColumn; }
    QString dateText() const;
    bool hasLink() const { return callLink().has_value(); }
    QString linkLabel() const;
    QString linkUrl() const;
    PanelActionRow notesRow() const;
    PanelActionRow recordRow() const;
    PanelActionRow recordLocallyRow() const;

    // The meeting's call link, else the event's.
    std::optional<QString> callLink() const;
    // The participant columns follow the meeting or event shown.
    void updateColumns();

Q_SIGNALS:
    // Anything shown may have changed (the panel's `changed`, passed on).
    void changed();

private:
    const MeetingPanelSubject &m_panel;
    const PanelDraftModel &m_draft;
    QStringList m_columnTitles;
    PanelPeopleModel m_firstColumn;
    PanelPeopleModel m_secondColumn;
};
