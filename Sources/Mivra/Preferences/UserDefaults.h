#pragma once

// The application's user defaults: one JSON object in $XDG_CONFIG_HOME/mivra/defaults.json whose
// values keep their JSON types (a switch stays a boolean, a count a number). Read once, kept in
// memory, and written back whole, atomically, on every change. Safe to use from any thread.
// A file that is there but cannot be read is never written over: the store then runs on its
// built-in values, keeps changes in memory only and says so (`problem`).

#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QObject>
#include <optional>

class UserDefaults : public QObject {
    Q_OBJECT
public:
    // The process's store on the standard path.
    static UserDefaults &standard();
    // A store on another file (tests, tools).
    explicit UserDefaults(QString path, QObject *parent = nullptr);

    QString path() const { return m_path; }

    QJsonValue value(const QString &key) const;
    bool contains(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    // A boolean, or a number (non-zero is on); anything else is none.
    std::optional<bool> boolean(const QString &key) const;
    std::optional<double> number(const QString &key) const;

    void setValue(const QString &key, const QJsonValue &value);
    // Several keys in one write of the file; `changed` fires once per key.
    void setValues(const QJsonObject &values);
    void remove(const QString &key);
    // Forgets the memory and reads the file again (for tests and external edits).
    void reload();

    // What is wrong with the file, for the user: empty while it reads (or is not there yet).
    QString problem() const;

Q_SIGNALS:
    void changed(const QString &key);

private:
    void loadLocked() const;
    void saveLocked() const;

    QString m_path;
    mutable QMutex m_mutex;
    mutable QJsonObject m_values;
    mutable bool m_loaded = false;
    mutable bool m_unreadable = false;
};
