#pragma once

// Folders and files only this user may read: session tokens, the account list, recordings and
// their side files, the single-instance socket. Nothing here follows a symbolic link at the
// last step, so a link planted in place of a folder or file never redirects what we write.

#include <QString>
#include <QStringList>

namespace MivraAccounts {

// Creates `directory` (missing parents with the usual modes, the folder itself 0700) and makes sure
// it is ours alone: a real folder, not a symbolic link, owned by this user, mode 0700 (an existing
// one of ours is tightened). False when it cannot be made so; nothing should then be put in it.
bool ensurePrivateDirectory(const QString &directory);
// The same checks without creating or changing anything: a real folder of ours with mode 0700.
bool isPrivateDirectory(const QString &directory);
// Writes `bytes` beside `path` and renames it into place, owner read/write only from the first
// byte on; a symbolic link at `path` is removed, never followed. A private file of ours that
// holds `bytes` already is left as it is.
bool writePrivateFile(const QString &path, const QByteArray &bytes);
// Reads a regular file without following a symbolic link at `path`; false when it cannot.
bool readFileNoFollow(const QString &path, QByteArray *bytes);

// The names of the temporaries a QSaveFile of `path` leaves behind when the process is killed
// before commit: "<file name>." and six ASCII letters, in the same folder.
bool isSaveFileTemporaryOf(const QString &fileName, const QString &savedName);

} // namespace MivraAccounts
