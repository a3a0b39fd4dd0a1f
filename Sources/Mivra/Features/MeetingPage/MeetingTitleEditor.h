#pragma once

// The title row's editor: whether it is open, the text typed, a save in flight and whether the
// text may be saved. The page that owns it sends the save and reports how it went.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class MeetingTitleEditor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A meeting page's title editor is its model's.")
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
public:
    // The title shown now, where an edit starts from.
    using TitleSource = std::function<QString()>;

    explicit MeetingTitleEditor(TitleSource shownTitle, QObject *parent = nullptr);

    bool editing() const { return m_editing; }
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    bool saving() const { return m_saving; }
    bool canSave() const;

    // Opens the editor on the shown title; not while a save runs.
    Q_INVOKABLE void start();
    // Closes it, throwing the text away; not while a save runs.
    Q_INVOKABLE void cancel();
    // Asks for the trimmed text to be saved (`saveRequested`); nothing for a blank text or while a
    // save runs.
    Q_INVOKABLE void save();
    // The save asked for ended: a saved title closes the editor, a refused one keeps the text.
    void finishSave(bool saved);

Q_SIGNALS:
    void changed();
    void saveRequested(const QString &title);

private:
    TitleSource m_shownTitle;
    bool m_editing = false;
    QString m_draft;
    bool m_saving = false;
};
