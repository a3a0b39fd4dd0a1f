#pragma once

// The action items board: the active workspace's action items in board order and its meetings
// by id, the four filters and the view, the arranged rows, status changes shown at once and then
// sent, and the editor over the board.
//
// A load carries the workspace and a generation (the page model's token): only the newest load of
// the current workspace applies; a failed one keeps what is shown and says so. A status change
// changes its item at once; when the service refuses it only that item goes back (changes of
// other items made meanwhile stand). The checkboxes take no press while any change runs; the
// header says "Saving..." meanwhile. A change of an item whose earlier change still runs (dismiss,
// then restore) shows at once and is sent after it, the newest only: one request per item at a
// time, so the service ends with what the board shows, also when the page goes meanwhile (the
// program's save keeper holds the changes under way; one refused then is told by the next board).
// A board shown while an earlier board's change of an item still runs joins it: the item shows
// what the change leaves, "Saving..." shows, and a change of it waits behind it.
// The service's list keeps one item per id
// (the first). The navigator's meeting filter is taken (and cleared) before each load, its selected
// item after it.
//
// A filter or status change updates the rows in place. An editor closed while its save runs or
// after it failed is kept: a failed save is listed with Retry and Discard; when the page goes, the
// program's save keeper takes what is still running or unsaved and gives it back to the next
// board of the same account and workspace.

#include "ActionItemBoardRows.h"
#include "ActionItemChoices.h"
#include "ActionItemEditorModel.h"
#include "ActionItemsRules.h"
#include "Contracts/Navigator.h"
#include "Models/QueuedWrite.h"
#include "Models/SaveKeeper.h"
#include "Models/SaveKeeperWatch.h"
#include "Models/ScreenModel.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

class ActionItemsPageModel : public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    // A load that found no items runs (true before the first).
    Q_PROPERTY(bool loading READ loading NOTIFY boardChanged)
    Q_PROPERTY(int savingCount READ savingCount NOTIFY savingCountChanged)
    // The message of the last failed load or status change; cleared when a load starts.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(ActionItemBoardRows *rows READ rows CONSTANT)
    // What the board area shows.
    Q_PROPERTY(BoardContent content READ content NOTIFY boardChanged)
    Q_PROPERTY(
        QString meetingFilter READ meetingFilter WRITE setMeetingFilter NOTIFY filtersChanged)
    Q_PROPERTY(
        QString assigneeFilter READ assigneeFilter WRITE setAssigneeFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString ownerFilter READ ownerFilter WRITE setOwnerFilter NOTIFY filtersChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY filtersChanged)
    Q_PROPERTY(BoardView boardView READ boardView WRITE setBoardView NOTIFY filtersChanged)
    Q_PROPERTY(QString meetingFilterLabel READ meetingFilterLabel NOTIFY optionsChanged)
    Q_PROPERTY(QString assigneeFilterLabel READ assigneeFilterLabel NOTIFY optionsChanged)
    Q_PROPERTY(QString ownerFilterLabel READ ownerFilterLabel NOTIFY optionsChanged)
    Q_PROPERTY(QString statusFilterLabel READ statusFilterLabel NOTIFY optionsChanged)
    // The open dropdown and its rows ("All" first, except for the view).
    Q_PROPERTY(OpenFilter openFilter READ openFilter NOTIFY openFilterChanged)
    Q_PROPERTY(ActionItemChoices *filterOptions READ filterOptions CONSTANT)
    // The editor: open on an item or for a new one. The last one stays (closed) until the next
    // opens, so a view going away never reads a vanished editor.
    Q_PROPERTY(ActionItemEditorModel *editor READ editor NOTIFY editorChanged)
    Q_PROPERTY(bool editorOpen READ editorOpen NOTIFY editorChanged)
    Q_PROPERTY(SaveKeeper *saveKeeper READ saveKeeper WRITE setSaveKeeper NOTIFY saveKeeperChanged)
    // Saves of closed editors that failed: the key, the item's title, the reason, and (as
    // `current`) whether its retry runs.
    Q_PROPERTY(ActionItemChoices *unsavedEdits READ unsavedEdits CONSTANT)
public:
    enum class BoardView { ByMeeting, AllTasks };
    Q_ENUM(BoardView)
    enum class OpenFilter {
        NoFilter,
        MeetingFilter,
        AssigneeFilter,
        OwnerFilter,
        StatusFilter,
        ViewFilter
    };
    Q_ENUM(OpenFilter)
    // Spinner: a first load runs. Empty: no item passes the filters. Board: the rows. Failure:
    // the load failed with no items to show; the error line says why, and nothing reads as "none".
    enum class BoardContent { ShowSpinner, ShowEmpty, ShowBoard, ShowFailure };
    Q_ENUM(BoardContent)

    explicit ActionItemsPageModel(QObject *parent = nullptr);
    ~ActionItemsPageModel() override;

    Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);
    bool loading() const { return m_loading; }
    int savingCount() const { return m_savingCount; }
    QString error() const { return m_error; }
    ActionItemBoardRows *rows() const { return m_rows; }
    BoardContent content() const;
    QString meetingFilter() const { return m_filters.meeting.value_or(QString()); }
    QString assigneeFilter() const { return m_filters.assignee.value_or(QString()); }
    QString ownerFilter() const { return m_filters.owner.value_or(QString()); }
    QString statusFilter() const { return m_filters.status.value_or(QString()); }
    // An empty text turns the filter off.
    void setMeetingFilter(const QString &id);
    void setAssigneeFilter(const QString &key);
    void setOwnerFilter(const QString &name);
    void setStatusFilter(const QString &status);
    BoardView boardView() const { return m_view; }
    void setBoardView(BoardView view);
    QString meetingFilterLabel() const;
    QString assigneeFilterLabel() const;
    QString ownerFilterLabel() const;
    QString statusFilterLabel() const;
    OpenFilter openFilter() const { return m_openFilter; }
    ActionItemChoices *filterOptions() const { return m_filterOptions; }
    ActionItemEditorModel *editor() const { return m_editor; }
    bool editorOpen() const { return m_editor && m_editorOpen; }
    SaveKeeper *saveKeeper() const { return m_keeper.keeper(); }
    void setSaveKeeper(SaveKeeper *keeper);
    ActionItemChoices *unsavedEdits() const { return m_unsaved; }

    const QList<ActionItem> &items() const { return m_items; }
    const QHash<QString, Review> &reviewsById() const { return m_reviews; }
    const ActionItemsRules::Filters &filters() const { return m_filters; }
    const QSet<QString> &collapsedGroups() const { return m_collapsed; }

    // A trigger: opens its dropdown, or closes it when it is the open one.
    Q_INVOKABLE void toggleFilter(OpenFilter filter);
    Q_INVOKABLE void closeFilter();
    // Where the open dropdown starts in a page `width` wide, its trigger at `triggerX`.
    Q_INVOKABLE double dropdownX(double width, double triggerX) const
    {
        return ActionItemsRules::dropdownX(width, triggerX);
    }
    // A row of the open dropdown: sets its filter (an empty key: "All") and closes it.
    Q_INVOKABLE void chooseOption(const QString &key);
    Q_INVOKABLE void toggleCollapsed(const QString &groupId);
    // The row's checkbox and its dismiss button.
    Q_INVOKABLE void toggleItem(const QString &itemId);
    Q_INVOKABLE void toggleDismissed(const QString &itemId);
    Q_INVOKABLE void openItem(const QString &itemId);
    // A new item, with the meeting preset (empty: none).
    Q_INVOKABLE void openCreate(const QString &meetingId);
    Q_INVOKABLE void closeEditor();
    Q_INVOKABLE void openMeeting(const QString &uriId);
    // A failed save of a closed editor: send it again, drop it, or open it in the editor.
    Q_INVOKABLE void retryUnsaved(const QString &key);
    Q_INVOKABLE void discardUnsaved(const QString &key);
    Q_INVOKABLE void openUnsaved(const QString &key);

    QCoro::Task<void> load();
    QCoro::Task<void> updateStatus(ActionItem item, QString status);
    // What the editor's evidence hands back: each replaces its item or is appended.
    void applySplit(const ActionItem &source, const ActionItem &created);
    // Replaces the item with this id; nothing when it is not listed.
    void applyRefresh(const ActionItem &item);

Q_SIGNALS:
    void navigatorChanged();
    void boardChanged();
    void savingCountChanged();
    void errorChanged();
    // A filter or the view changed (the board then shows from its top); new items, a split or
    // a reload never signal it, so the board keeps its place.
    void filtersChanged();
    // The trigger labels (they read the option lists of the items).
    void optionsChanged();
    void openFilterChanged();
    void editorChanged();
    void saveKeeperChanged();

protected:
    void reload() override;
    void clearData() override;

private:
    QCoro::Task<void> loadThenOpenSelected();
    // `optionsMayChange`: false when only statuses changed, so the filters' option lists and
    // labels stand.
    // `statusOnly`: an item's status changed (here, or back after a refusal).
    void setItems(QList<ActionItem> items, bool statusOnly = false);
    // The filters' option lists (below).
    struct OptionLists;
    // Items already one per id and in board order, with their option lists when worked out.
    void showItems(QList<ActionItem> items, bool statusOnly, std::optional<OptionLists> options);
    // What a load brings, ready to show: the items one per id in board order with their option
    // lists, and the meetings by id. It reads nothing of the model: a load of thousands is
    // worked out on a worker thread.
    struct Loaded;
    static Loaded arranged(QList<ActionItem> items, QList<Review> reviews);
    void setError(const QString &error);
    void setLoading(bool loading);
    void setFilter(std::optional<QString> ActionItemsRules::Filters::*field, const QString &value);
    // Filters, groups and lays out the rows again; `inPlace`: only the rows that differ change
    // (an item's change, a filter), else the list is laid out anew (the view, which changes
    // every row).
    void rearrange(bool inPlace = true);
    // After the items (`itemsChanged`) or a filter changed (the filter labels change too).
    void followOptions(bool itemsChanged);
    void rebuildOptions();
    void openEditor(const std::optional<ActionItem> &item, const QString &presetMeeting);
    // Lets an editor the views no longer show go, unless its save runs or failed: then it is kept.
    void dropEditor(ActionItemEditorModel *editor);
    void watchSave(ActionItemEditorModel *editor);
    void saveEnded(ActionItemEditorModel *editor);
    void keepEdits(ActionItemEditorModel *editor);
    ActionItemEditorModel *keptEditor(const QString &key) const;
    void forgetKept(ActionItemEditorModel *editor);
    void updateUnsaved();
    SaveKeeper::Key keeperKey() const;
    // Hands every kept editor to the program's keeper (the page goes or the workspace changed).
    void handOverKept(const SaveKeeper::Key &key);
    void reclaimKept();
    bool ownsKept(const SaveKeeper::Key &key) const;
    // Joins the status changes an earlier board left running, and shows what each change leaves.
    void joinRunning();
    // Puts the saved item in place of the listed one (or adds it).
    void applySaved(const ActionItem &item);
    void consumeMeetingLink();
    void consumeSelectedItemLink();
    const ActionItem *find(const QString &id) const;

    QPointer<Navigator> m_navigator;
    ActionItemBoardRows *m_rows = nullptr;
    ActionItemChoices *m_filterOptions = nullptr;
    QPointer<ActionItemEditorModel> m_editor;
    bool m_editorOpen = false;
    SaveKeeperWatch m_keeper{this, [this](const SaveKeeper::Key &key) { return ownsKept(key); },
                             [this] { reclaimKept(); }};
    // Editors closed while their save ran or after it failed, each under a key of its own.
    struct Kept {
        QPointer<ActionItemEditorModel> editor;
        QString key;
    };
    QList<Kept> m_kept;
    int m_keptSerial = 0;
    bool m_closing = false;
    ActionItemChoices *m_unsaved = nullptr;
    // The items as the board holds them: long texts cut to what their rows show (see
    // `ActionItemsRules::cutForBoard`); `m_cut` names the items the editor reads whole.
    QList<ActionItem> m_items;
    QSet<QString> m_cut;
    // The meetings as the cards read their speakers (`ActionItemsRules::speakersOnly`).
    QHash<QString, Review> m_reviews;
    // The meeting cards' speaker stacks, made from the meetings when they arrive.
    // The meetings above as the board's cards read their speakers from them.
    ActionItemBoardRows::Meetings m_meetings;
    QString m_loadedTeam;
    ActionItemsRules::Filters m_filters;
    BoardView m_view = BoardView::ByMeeting;
    OpenFilter m_openFilter = OpenFilter::NoFilter;
    QSet<QString> m_collapsed;
    // The filters' option lists, made when first read after the items changed.
    struct OptionLists {
        QList<ActionItemsRules::MeetingOption> meetings;
        QList<ActionItemsRules::AssigneeOption> assignees;
        QStringList owners;
        static OptionLists of(const QList<ActionItem> &items);
    };
    struct Loaded {
        QList<ActionItem> items;
        OptionLists options;
        QHash<QString, Review> reviews;
        QSet<QString> cut;
    };
    const OptionLists &options() const;
    mutable std::optional<OptionLists> m_options;
    // The meeting cards' date labels made so far.
    QHash<qint64, QString> m_dateLabels;
    bool m_loading = true;
    bool m_anyVisible = false;
    int m_savingCount = 0;
    // The items whose status change runs, each with the status it should have next (sent after
    // it) and the workspace and session it was made in; a page that goes hands them to the
    // keeper, and a session that ends takes them off the board.
    using StatusWrite = QueuedWrite<QString>;
    struct StatusRun {
        QPointer<StatusWrite> write;
        QString team;
        Cancellation session;
    };
    void watchSession(const Cancellation &session);
    void leaveEndedSessions();
    static QString statusKind() { return QStringLiteral("action-item-status"); }
    SaveKeeper::Key statusKey(const QString &team, const QString &itemId) const;
    void joinedStatusEnded(StatusWrite *write);
    QHash<QString, StatusRun> m_statusRuns;
    // A kept status change's refusal, said when no load is under way.
    QString m_keptRefusal;
    QString m_error;
};
