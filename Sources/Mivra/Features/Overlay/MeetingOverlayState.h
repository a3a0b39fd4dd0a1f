#pragma once

// The overlay's one state: expanded or only the toolbar, the tab shown, the content panel's size
// and background opacity, and a pending one-shot jump into the transcript. Views change the overlay
// only by assigning these; every assignment of the four stored fields writes all five "overlay.*"
// keys in one write. Loading clamps to the bounds below; assignments are stored as given.

#include "ViewLogic/TranscriptNavigation.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

class UserDefaults;

class MeetingOverlayState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The overlay owns its state.")
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(Tab tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QSizeF contentSize READ contentSize WRITE setContentSize NOTIFY contentSizeChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(bool hasNavigationRequest READ hasNavigationRequest NOTIFY navigationRequestChanged)
    Q_PROPERTY(QString navigationRequestId READ navigationRequestId NOTIFY navigationRequestChanged)
    Q_PROPERTY(double navigationSeconds READ navigationSeconds NOTIFY navigationRequestChanged)

public:
    // The content tabs, in toolbar order. Stored as "notes", "transcript", "prep", "assistant":
    // the live notes of the call, its transcript, the meeting's own notes and the assistant.
    enum class Tab { LiveNotes, Transcript, MeetingNotes, Assistant };
    Q_ENUM(Tab)

    static constexpr double minWidth = 460, maxWidth = 980, minHeight = 280, maxHeight = 900;
    static constexpr double minOpacity = 0.35, maxOpacity = 1.0;
    static constexpr QSizeF defaultSize{560, 420};

    // Loads from `defaults` (the process's standard store when none); writes nothing.
    explicit MeetingOverlayState(QObject *parent = nullptr);
    explicit MeetingOverlayState(UserDefaults &defaults, QObject *parent = nullptr);

    static QString tabKey(Tab tab);
    // Exact, case-sensitive; none for any other text.
    static std::optional<Tab> tabFromKey(const QString &key);

    bool expanded() const { return m_expanded; }
    Tab tab() const { return m_tab; }
    QSizeF contentSize() const { return m_contentSize; }
    double opacity() const { return m_opacity; }
    void setExpanded(bool expanded);
    void setTab(Tab tab);
    void setContentSize(QSizeF size);
    void setOpacity(double opacity);

    std::optional<TranscriptNavigationRequest> navigationRequest() const { return m_request; }
    bool hasNavigationRequest() const { return m_request.has_value(); }
    QString navigationRequestId() const;
    double navigationSeconds() const { return m_request ? m_request->seconds : 0; }

    // Files a fresh request for the transcript to go to `seconds`, selects the transcript tab and
    // expands the overlay.
    Q_INVOKABLE void showInTranscript(double seconds);
    // Clears the pending request only when it is the one with `id`.
    Q_INVOKABLE void consumeNavigationRequest(const QString &id);
    // Hiding the overlay drops any pending request.
    void clearNavigationRequest();

Q_SIGNALS:
    void expandedChanged();
    void tabChanged();
    void contentSizeChanged();
    void opacityChanged();
    void navigationRequestChanged();

private:
    void load();
    void persist();

    UserDefaults &m_defaults;
    bool m_expanded = true;
    Tab m_tab = Tab::Transcript;
    QSizeF m_contentSize = defaultSize;
    double m_opacity = 1.0;
    std::optional<TranscriptNavigationRequest> m_request;
};
