#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace vendra {

// One window application per user: a later start hands its files to the running one over a
// local socket in the user's private runtime folder and ends. The running one accepts only
// peers of the same user, reads at most a few kilobytes, and passes on absolute paths only.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    // The socket's path: $XDG_RUNTIME_DIR/vendra-instance, or a private folder below the
    // temporary folder; none when no private folder can be had (then every start runs alone).
    static std::optional<QString> socketPath();

    // Sends the files (absolute paths; may be none, which only brings the window forward) to
    // the running application; true when it took them.
    static bool forward(const QString& socket, const QStringList& files);

    explicit InstanceChannel(QObject* parent = nullptr);

    // Starts listening; a socket left behind by an ended application is replaced.
    bool listen(const QString& socket);

signals:
    // A later start handed these files over (possibly none).
    void filesReceived(const QStringList& files);

private:
    void accept();

    QLocalServer server_;
};

} // namespace vendra
