#pragma once

#include <QByteArray>
#include <QString>

// A folder opened without following a symbolic link at its own name. Files are
// then made, replaced and removed relative to it (openat, renameat, unlinkat),
// so a link planted at the folder's name, before or while we work, never aims
// the work at another folder. Links in the leading part of the path are those
// the user chose and are followed.
class FolderHandle {
public:
    enum class State { Open, Missing, Link, Unusable };

    // Links: whether a link at the folder's own name is refused (the folder
    // then stays closed, in state Link) or followed, for folders the user
    // chose by that name.
    enum class Links { Refused, Followed };

    explicit FolderHandle(const QString& folder, Links links = Links::Refused);
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    State state() const { return m_state; }
    bool isOpen() const { return m_fd >= 0; }
    // The descriptor for the *at calls; -1 when the folder is not open, which
    // makes those calls fail with EBADF.
    int fd() const { return m_fd; }
    // The folder as it was given.
    const QString& path() const { return m_path; }
    // The text of the refusal when the folder's name is a symbolic link.
    QString linkRefusal() const;

    // Makes a new file in the folder for writing: created here or not at all,
    // so an entry already at the name (a planted link among them) is never
    // opened. -1 with errno set when it cannot be made.
    int createFile(const QString& name, int mode) const;
    // A new file named prefix followed by six random letters and digits, its
    // name given back in name; -1 with errno set when none can be made.
    int createTemporary(const QString& prefix, QByteArray& name, int mode) const;

    // A file name for the *at calls.
    static QByteArray nativeName(const QString& name);

private:
    QString m_path;
    int m_fd = -1;
    State m_state = State::Unusable;
};
