#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

#include <sys/types.h>

class QLocalServer;

namespace vantor {

// The running panel's control channel: a Unix domain socket that only its owner may open. Each line
// received is one command of the script language, handed to `answer`; each gets one answer line
// back. The socket file is made by listen and removed when this object goes. A socket on which
// another station answers is left to it; one that nobody answers (a killed station's) is taken
// over.
class ControlSocket : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<std::string(const std::string &line)>;

    // Longer lines are answered with an error and skipped to their end.
    static constexpr qsizetype maxLine = 4096;
    // Answers a client lets pile up unread before it is dropped.
    static constexpr qint64 maxUnread = 1 << 20;

    // `path` is the socket file to make; its directory must exist.
    ControlSocket(const QString &path, Answer answer, QObject *parent = nullptr);
    ~ControlSocket() override;

    // False, with the reason in errorString(), when the socket cannot be made or another
    // station answers on it; the panel then runs without one.
    bool listen();
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    int bindPrivately();
    bool placeSocket(const QByteArray &bound);
    void accept();

    QString m_path;
    Answer m_answer;
    QLocalServer *m_server;
    QString m_error;
    // The socket file made here, so that only that one is removed at the end.
    dev_t m_device = 0;
    ino_t m_inode = 0;
    bool m_placed = false;
};

} // namespace vantor
