#pragma once

// Draws the picture of a playing video recording: the playback model's current picture, scaled
// to fit the item with its proportions kept and centred (the rest stays clear). Nothing is drawn
// before the first picture, for a recording without pictures, or without a model. A new picture
// costs one texture upload; the picture itself is shared with the player, not copied.

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class MeetingPlaybackModel;

class VideoFrameView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        MeetingPlaybackModel *playback READ playback WRITE setPlayback NOTIFY playbackChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
    // Where the picture lands inside the item (empty while none is drawn).
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY pictureRectChanged)
public:
    explicit VideoFrameView(QQuickItem *parent = nullptr);
    ~VideoFrameView() override;

    MeetingPlaybackModel *playback() const { return m_playback; }
    void setPlayback(MeetingPlaybackModel *playback);
    bool hasFrame() const { return !m_frame.isNull(); }
    QRectF pictureRect() const { return m_pictureRect; }
    // Pictures taken from the model so far (for measurements and tests).
    int framesTaken() const { return m_framesTaken; }

    // The largest rectangle of `shown`'s proportions inside `area`, centred.
    static QRectF fitted(const QSizeF &shown, const QRectF &area);

Q_SIGNALS:
    void playbackChanged();
    void hasFrameChanged();
    void pictureRectChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void takeFrame();
    void updatePictureRect();

    QPointer<MeetingPlaybackModel> m_playback;
    QMetaObject::Connection m_frameConnection;
    QMetaObject::Connection m_goneConnection;
    QImage m_frame;
    QSize m_shownSize; // the picture's size with its pixel aspect applied
    QRectF m_pictureRect;
    bool m_frameDirty = false;
    int m_framesTaken = 0;
};
