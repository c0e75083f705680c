#include "control_socket.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vantor {

namespace {

bool fillAddress(sockaddr_un &address, const QByteArray &path)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

sockaddr *asAddress(sockaddr_un &address)
{
    return reinterpret_cast<sockaddr *>(&address);
}

// Whether a server accepts connections on the socket at `path`. A server too busy to
// accept at once counts as answering: its socket is not to be taken.
bool answered(const QByteArray &path)
{
    sockaddr_un address;
    if (!fillAddress(address, path))
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return true;
    const int result = ::connect(fd, asAddress(address), sizeof address);
    const bool listening = result == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return listening;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// A command is text: UTF-8 without control characters other than the tab.
bool isText(const QByteArray &line)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7f)
            return false;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(line);
    return !utf8.hasError();
}

// One client: its lines, each answered in turn, in the order they came.
class Connection : public QObject
{
public:
    Connection(QLocalSocket *socket, const ControlSocket::Answer &answer, QObject *parent)
        : QObject(parent)
        , m_socket(socket)
        , m_answer(answer)
    {
        socket->setParent(this);
        // A flooding client waits in its own socket, not in the panel's memory; between two
        // buffers of lines the panel has its turn.
        socket->setReadBufferSize(4 * ControlSocket::maxLine);
        connect(socket, &QLocalSocket::readyRead, this, &Connection::readLines);
        connect(socket, &QLocalSocket::disconnected, this, &QObject::deleteLater);
    }

private:
    void readLines()
    {
        m_pending += m_socket->readAll();
        qsizetype start = 0;
        for (qsizetype end = 0; (end = m_pending.indexOf('\n', start)) >= 0; start = end + 1) {
            if (m_skipping)
                m_skipping = false; // the end of a line already refused
            else if (!reply(answer(m_pending.mid(start, end - start))))
                return;
        }
        m_pending.remove(0, start);
        if (m_pending.size() > ControlSocket::maxLine) {
            if (!m_skipping && !reply(tooLong()))
                return;
            m_skipping = true;
            m_pending.clear();
        }
    }

    std::string answer(QByteArray line) const
    {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > ControlSocket::maxLine)
            return tooLong();
        if (!isText(line))
            return "error: a command is UTF-8 text without control characters";
        return m_answer(line.toStdString());
    }

    static std::string tooLong()
    {
        return "error: a command line holds at most " + std::to_string(ControlSocket::maxLine)
            + " bytes";
    }

    // False when the client has been dropped for not reading its answers.
    bool reply(const std::string &text)
    {
        if (m_socket->state() != QLocalSocket::ConnectedState)
            return false;
        m_socket->write(text.data(), static_cast<qint64>(text.size()));
        m_socket->write("\n", 1);
        // Written at once: a close may end the program before the event loop would.
        m_socket->flush();
        if (m_socket->bytesToWrite() > ControlSocket::maxUnread) {
            m_socket->abort();
            return false;
        }
        return true;
    }

    QLocalSocket *m_socket;
    ControlSocket::Answer m_answer;
    QByteArray m_pending;
    bool m_skipping = false;
};

} // namespace

ControlSocket::ControlSocket(const QString &path, Answer answer, QObject *parent)
    : QObject(parent)
    , m_path(QFileInfo(path).absoluteFilePath())
    , m_answer(std::move(answer))
    , m_server(new QLocalServer(this))
{
    connect(m_server, &QLocalServer::newConnection, this, &ControlSocket::accept);
}

ControlSocket::~ControlSocket()
{
    m_server->close();
    // Removed only while it is still the one made here.
    struct stat now = {};
    const QByteArray path = QFile::encodeName(m_path);
    if (m_placed && ::lstat(path.constData(), &now) == 0 && now.st_dev == m_device
        && now.st_ino == m_inode)
        ::unlink(path.constData());
}

bool ControlSocket::listen()
{
    sockaddr_un address;
    if (!fillAddress(address, QFile::encodeName(m_path))) {
        m_error = QStringLiteral("%1: the path is too long for a socket").arg(m_path);
        return false;
    }
    const int fd = bindPrivately();
    if (fd < 0)
        return false;
    if (!m_server->listen(fd)) {
        ::close(fd);
        m_error = QStringLiteral("%1: %2").arg(m_path, m_server->errorString());
        return false;
    }
    return true;
}

// The socket is bound in a directory of our own and linked into place from there: it is
// private from its first moment, and a link never replaces a file that is there.
int ControlSocket::bindPrivately()
{
    QByteArray privateDir
        = QFile::encodeName(QFileInfo(m_path).absolutePath()) + "/.vantor.sock-XXXXXX";
    if (!::mkdtemp(privateDir.data())) {
        m_error = QStringLiteral("%1: %2").arg(m_path, systemError());
        return -1;
    }
    const QByteArray bound = privateDir + "/s";
    sockaddr_un address;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool made = fd >= 0 && fillAddress(address, bound)
        && ::bind(fd, asAddress(address), sizeof address) == 0
        && ::chmod(bound.constData(), 0600) == 0 && ::listen(fd, 16) == 0;
    if (!made)
        m_error = QStringLiteral("%1: %2").arg(m_path, systemError());
    const bool placed = made && placeSocket(bound);
    ::unlink(bound.constData());
    ::rmdir(privateDir.constData());
    if (!placed && fd >= 0) {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

bool ControlSocket::placeSocket(const QByteArray &bound)
{
    const QByteArray path = QFile::encodeName(m_path);
    if (::link(bound.constData(), path.constData()) != 0) {
        struct stat there = {};
        if (errno != EEXIST) {
            m_error = QStringLiteral("%1: %2").arg(m_path, systemError());
            return false;
        }
        if (::lstat(path.constData(), &there) != 0 || !S_ISSOCK(there.st_mode)) {
            m_error = QStringLiteral("%1 is there and is no socket").arg(m_path);
            return false;
        }
        if (answered(path)) {
            m_error = QStringLiteral("another station answers on %1").arg(m_path);
            return false;
        }
        // A killed station's socket: nobody answers on it any more.
        if (::unlink(path.constData()) != 0 || ::link(bound.constData(), path.constData()) != 0) {
            m_error = QStringLiteral("%1: %2").arg(m_path, systemError());
            return false;
        }
    }
    struct stat placed = {};
    if (::lstat(path.constData(), &placed) == 0) {
        m_device = placed.st_dev;
        m_inode = placed.st_ino;
        m_placed = true;
    }
    return true;
}

void ControlSocket::accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection())
        new Connection(socket, m_answer, this);
}

} // namespace vantor
