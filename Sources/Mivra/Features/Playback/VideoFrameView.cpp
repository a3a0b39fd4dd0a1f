/*
 * Takes each new picture from the playback model, works out where it lands in the item, and turns
 * it into a texture when the scene graph next asks for the node. New pictures, a changed model and
 * a destroyed model all go through takeFrame(), which marks the frame dirty; updatePaintNode()
 * clears the mark after the upload. A resize only recomputes the rectangle, so the texture is
 * reused.
 */
#include "Features/Playback/VideoFrameView.h"

#include "Features/Playback/MeetingPlaybackModel.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <memory>

namespace {

// The picture's node with the texture it draws: the node never owns its texture (image nodes of
// the scene-graph back ends disagree on whether setTexture() deletes the one before), so this
// node does, and replaces it only after the image node let go of it.
class PictureNode : public QSGNode {
public:
    explicit PictureNode(QQuickWindow *window) : image(window->createImageNode())
    {
        image->setOwnsTexture(false);
        image->setFiltering(QSGTexture::Linear);
        appendChildNode(image);
    }
    void setTexture(QSGTexture *next)
    {
        image->setTexture(next);
        texture.reset(next);
    }
    std::unique_ptr<QSGTexture> texture; // released before the child node goes
    QSGImageNode *image;
};

} // namespace

VideoFrameView::VideoFrameView(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

VideoFrameView::~VideoFrameView() = default;

void VideoFrameView::setPlayback(MeetingPlaybackModel *playback)
{
    if (m_playback == playback)
        return;
    disconnect(m_frameConnection);
    disconnect(m_goneConnection);
    m_playback = playback;
    if (playback) {
        m_frameConnection = connect(playback, &MeetingPlaybackModel::videoFrameChanged, this,
                                    &VideoFrameView::takeFrame);
        // By the time destroyed() is emitted the QPointer is already null, so takeFrame() goes
        // down its empty branch and clears the last picture.
        m_goneConnection = connect(playback, &QObject::destroyed, this, &VideoFrameView::takeFrame);
    }
    Q_EMIT playbackChanged();
    takeFrame();
}

QRectF VideoFrameView::fitted(const QSizeF &shown, const QRectF &area)
{
    if (shown.isEmpty() || area.isEmpty())
        return {};
    // A 1920x1080 picture in an 800x600 area becomes 800x450, placed 75 below the top.
    const QSizeF size = shown.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.x() + (area.width() - size.width()) / 2,
                  area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

void VideoFrameView::takeFrame()
{
    const bool had = hasFrame();
    if (m_playback) {
        m_frame = m_playback->videoFrame();
        m_shownSize = m_playback->videoSize();
    } else {
        m_frame = QImage();
        m_shownSize = QSize();
    }
    // Without a size from the model the picture's own pixel size sets the proportions.
    if (m_shownSize.isEmpty())
        m_shownSize = m_frame.size();
    if (!m_frame.isNull())
        ++m_framesTaken;
    m_frameDirty = true;
    updatePictureRect();
    update();
    if (had != hasFrame())
        Q_EMIT hasFrameChanged();
}

void VideoFrameView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    updatePictureRect();
    update();
}

void VideoFrameView::updatePictureRect()
{
    const QRectF rect =
        m_frame.isNull() ? QRectF() : fitted(QSizeF(m_shownSize), QRectF(0, 0, width(), height()));
    if (rect == m_pictureRect)
        return;
    m_pictureRect = rect;
    Q_EMIT pictureRectChanged();
}

QSGNode *VideoFrameView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<PictureNode *>(old);
    if (m_frame.isNull() || m_pictureRect.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new PictureNode(window());
        // A new node has no texture, even if this picture was uploaded to an earlier node, as when
        // the item shrank to nothing and grew back.
        m_frameDirty = true;
    }
    if (m_frameDirty) {
        node->setTexture(window()->createTextureFromImage(m_frame));
        m_frameDirty = false;
    }
    node->image->setRect(m_pictureRect);
    // The source is counted in the image's own pixels, while m_shownSize only shapes the target: a
    // 720x576 picture shown as 1024x576 is stretched here.
    node->image->setSourceRect(QRectF(QPointF(0, 0), QSizeF(m_frame.size())));
    return node;
}
