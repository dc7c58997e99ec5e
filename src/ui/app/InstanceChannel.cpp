/*
 * Connects a later start to the running application over a local socket. socketPath picks a folder
 * only this user can enter, forward sends an OpenRequest and waits for its acknowledgement line,
 * and the listening side accepts only same-user peers, waits for a complete request and emits the
 * parsed paths. Timeouts, oversize requests and unparsable requests end an exchange.
 */
#include "ui/app/InstanceChannel.h"

#include "ui/instance/OpenRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTimer>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vendra {
namespace {

// A folder only this user can enter.
bool isPrivateFolder(const QString& path) {
    struct stat status {};
    // Mode bits 077 cover group and others, so any access for them rejects the folder.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

bool peerIsThisUser(const QLocalSocket& socket) {
    struct ucred peer {};
    socklen_t length = sizeof peer;
    // SO_PEERCRED gives the connecting process's user id; a socket without a descriptor is
    // refused.
    const int descriptor = int(socket.socketDescriptor());
    return descriptor >= 0 &&
           ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::getuid();
}

} // namespace

std::optional<QString> InstanceChannel::socketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) {
        return runtime + QStringLiteral("/vendra-instance");
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/vendra-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    if (!isPrivateFolder(folder)) {
        return std::nullopt;
    }
    return folder + QStringLiteral("/instance");
}

bool InstanceChannel::forward(const QString& socketPath, const QStringList& files) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    // Waits at most 1 s to connect, 2 s to write and 5 s per read until a full line arrives; any
    // timeout counts as not taken.
    if (!socket.waitForConnected(1000)) {
        return false;
    }
    QStringList paths;
    for (const QString& file : files) {
        paths << QFileInfo(file).absoluteFilePath();
    }
    socket.write(OpenRequest::compose(paths));
    if (!socket.waitForBytesWritten(2000)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(5000)) {
            return false;
        }
    }
    return socket.readLine() == OpenRequest::acknowledgement();
}

InstanceChannel::InstanceChannel(QObject* parent) : QObject(parent) {
    // UserAccessOption limits access to the socket file to this user.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &InstanceChannel::accept);
}

bool InstanceChannel::listen(const QString& socket) {
    if (server_.listen(socket)) {
        return true;
    }
    // Nobody answered on it (the caller tried), so it was left behind.
    QLocalServer::removeServer(socket);
    return server_.listen(socket);
}

void InstanceChannel::accept() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        // Every accepted socket deletes itself after disconnecting, including those aborted below.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        // A peer that never finishes its request is dropped.
        QTimer::singleShot(5000, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Data are only peeked until the request is complete, so partial requests build up
            // across readyRead signals; more than largestRequest bytes aborts.
            if (socket->bytesAvailable() > OpenRequest::largestRequest) {
                socket->abort();
                return;
            }
            if (!OpenRequest::isComplete(socket->peek(OpenRequest::largestRequest))) {
                return;
            }
            const std::optional<QStringList> files = OpenRequest::parse(socket->readAll());
            if (!files) {
                socket->abort();
                return;
            }
            // The sender waits for this line, so it is written and flushed before the signal is
            // emitted.
            socket->write(OpenRequest::acknowledgement());
            socket->flush();
            socket->disconnectFromServer();
            emit filesReceived(*files);
        });
    }
}

} // namespace vendra
