#pragma once

// The process-wide store of people's pictures, keyed by URL, with at most one download per URL
// at a time however many views show the same person. Pictures come over http/https only, as a
// plain GET (no credentials, so no token reaches another host) following a few redirects that
// stay on the web and never leave https, with a successful status and a capped size, read on this
// thread and stopped as soon as the cap is passed (BoundedFetch); a failure is not remembered, so
// the next request downloads again.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QUrl>

class BoundedFetch;
class BoundedSession;

namespace Kit {

// The picture format the first bytes of `data` name: "png", "jpeg", "gif" or "webp", the formats
// pictures come in; empty for anything else. A reader told the format loads only its decoder,
// where one left to find out asks every image plugin in turn, loading them all.
QByteArray pictureFormat(const QByteArray &data);

class AvatarImageCache : public QObject {
    Q_OBJECT
public:
    static AvatarImageCache &shared();

    // The picture if it is loaded; a null image when not loaded yet, evicted or failed.
    QImage cached(const QUrl &url) const;
    // Starts the download for `url`, or joins the one running; `loaded` reports the result. A
    // cached picture is reported at once.
    void load(const QUrl &url);
    bool isLoading(const QUrl &url) const { return m_inflight.contains(url); }

    // Largest accepted body.
    static constexpr qint64 maxBytes = 8 * 1024 * 1024;
    // Most redirects followed for one picture.
    static constexpr int maxRedirects = 5;
    // Downloads started since the process began (a test sees shared downloads through it).
    int downloadsStarted() const { return m_started; }
    void clear() { m_cache.clear(); }

Q_SIGNALS:
    // `image` is null when the download or decoding failed.
    void loaded(const QUrl &url, const QImage &image);

private:
    explicit AvatarImageCache(QObject *parent = nullptr);
    void finish(const QUrl &url, BoundedFetch *fetch);

    BoundedSession *m_session = nullptr;
    QHash<QUrl, BoundedFetch *> m_inflight;
    QCache<QUrl, QImage> m_cache;
    int m_started = 0;
};

} // namespace Kit
